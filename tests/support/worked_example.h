#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "model/field_set.h"

namespace ringcore::test_support {

using FieldText = std::pair<FieldRef, std::u16string_view>;

// The worked core, in mm: OD 100, ID 60, HT 40 (LE 25.12CM, AE 7.60CM^2, G 1.605KG). In
// element order, so that Enter walks from each field to the next.
inline constexpr std::array<FieldText, 3> kWorkedCore{
    {{FieldRef::OD, u"100"}, {FieldRef::ID, u"60"}, {FieldRef::HT, u"40"}}};
// The worked example's no-load current target, mA.
inline constexpr FieldText kWorkedTarget{FieldRef::I0, u"50"};

inline void EnterWorkedCore(FieldSet& fields) {
  for (const auto& [field, text] : kWorkedCore) {
    fields.SetText(field, text);
  }
}

// The worked core and its target: Calculate is enabled and every derived field filled.
inline void EnterWorkedExample(FieldSet& fields) {
  EnterWorkedCore(fields);
  fields.SetText(kWorkedTarget.first, kWorkedTarget.second);
}

}  // namespace ringcore::test_support
