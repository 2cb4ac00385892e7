#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/field_ref.h"

namespace ringcore {

// The fields a table may give, in the window's field order: the core, the supply, the flux
// density, the no-load current, the test coil's turns and the unit core loss.
inline constexpr std::array<FieldRef, 9> kGivenFields{FieldRef::OD,  FieldRef::ID, FieldRef::HT,
                                                      FieldRef::VIN, FieldRef::F,  FieldRef::B,
                                                      FieldRef::I0,  FieldRef::NT, FieldRef::PU};

constexpr bool IsGivenField(FieldRef ref) {
  for (const FieldRef given : kGivenFields) {
    if (given == ref) {
      return true;
    }
  }
  return false;
}

// A row's given texts by field (IndexOf); an empty text is a field the row does not give.
using GivenTexts = std::array<std::u16string_view, kFieldCount>;

// What a row leaves in the window: every field's text, and the advice box's figure (empty
// when the row showed no advice).
struct RowResult {
  std::array<std::u16string, kFieldCount> texts;
  std::string advice;
};

// One row as a person works it in a window just started: each given field, in field order,
// gets its text typed over its whole text, one character at a time (a surrogate pair being
// one character), each keystroke a SetText as the window's binding makes it; then Enter in
// I0, by the key rules. Fields that are not given keep their defaults; fields outside
// kGivenFields are never typed. Writes into `result`, which keeps its capacity.
void RunRow(const GivenTexts& given, RowResult& result);

}  // namespace ringcore
