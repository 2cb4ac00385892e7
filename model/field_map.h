#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "model/field_ref.h"
#include "model/text_conversion.h"

namespace ringcore {

// The control that shows a field, and its element index within a control array.
enum class Control : std::uint8_t { Text1, Text2, Text3, Text4, Text10 };

// One row of the field map. What the window shows around a field (its caption, colours and
// alignment) is the window's (ui/, texts/); hidden fields have no label.
struct FieldEntry {
  FieldRef ref;
  Control control;
  int element;  // index within Text1 or Text2; 0 for the single fields
  int label;    // Label1 element that carries the caption, -1 for none
  std::string_view symbol;
  std::u16string_view defaultText;
  bool enabled;
  bool visible;
  std::optional<Pattern> pattern;  // how the system writes the field; none if only typed
  std::string_view suffix;         // unit written right behind the number
};

namespace field_map_detail {

constexpr auto kNone = std::nullopt;
constexpr auto kD0 = Pattern::Whole;
constexpr auto kD1 = Pattern::Tenths;
constexpr auto kD2 = Pattern::Hundredths;
constexpr auto kD3 = Pattern::Thousandths;

using enum FieldRef;
using enum Control;

inline constexpr std::array<FieldEntry, kFieldCount> kFieldMap = {{
    // ref, control, element, label, symbol, default, enabled, visible, pattern, suffix
    {OD, Text1, 0, 0, "OD", u"", true, true, kNone, ""},
    {ID, Text1, 1, 1, "ID", u"", true, true, kNone, ""},
    {HT, Text1, 2, 2, "HT", u"", true, true, kNone, ""},
    {LE, Text1, 3, 3, "LE", u"", true, true, kD2, "CM"},
    {AE, Text1, 4, 4, "AE", u"", true, true, kD2, "CM^2"},
    {G, Text1, 5, 5, "G", u"", true, true, kD3, "KG"},
    {VIN, Text1, 6, 6, "VIN", u"220", true, true, kNone, ""},
    {F, Text1, 7, 7, "F", u"50", true, true, kNone, ""},
    {B, Text1, 8, 8, "B", u"1.74", true, true, kNone, ""},
    {I0, Text1, 9, 9, "I0", u"", true, true, kD3, ""},
    {N1, Text1, 10, 10, "N1", u"", false, true, kD0, "TS"},
    {NT, Text1, 11, 11, "NT", u"24", true, true, kNone, ""},
    {VT, Text1, 12, 12, "VT", u"", false, true, kD3, "V"},
    {IT, Text1, 13, 13, "IT", u"", false, true, kD3, "A"},
    {LMIN, Text1, 14, 17, "LMIN", u"", false, true, kD1, ""},
    {PFE, Text2, 0, 14, "PFE", u"", true, true, kD3, ""},
    {PU, Text2, 1, 15, "PU", u"1.66", true, true, kD3, ""},
    {PMAX, Text2, 2, 16, "PMAX", u"", true, true, kD1, " W"},
    {VPT, Text3, 0, -1, "VPT", u"Text3", true, false, kD3, ""},
    {ATW, Text4, 0, -1, "ATW", u"Text4", true, false, kD3, ""},
    {PFA, Text10, 0, -1, "PFA", u"Text10", true, false, kD3, ""},
}};

constexpr bool IsInFieldOrder() {
  for (std::size_t i = 0; i < kFieldMap.size(); ++i) {
    if (IndexOf(kFieldMap[i].ref) != i) {
      return false;
    }
  }
  return true;
}
static_assert(IsInFieldOrder(), "the field map must list the fields in FieldRef order");

// The control and element that a field's place in FieldRef gives it (Text1Index,
// Text2Index), the hidden single fields following the two arrays in their order.
constexpr std::pair<Control, int> PlaceOf(FieldRef ref) {
  if (const auto index = Text1Index(ref)) {
    return {Text1, *index};
  }
  if (const auto index = Text2Index(ref)) {
    return {Text2, *index};
  }
  constexpr Control kSingles[] = {Text3, Text4, Text10};
  return {kSingles[IndexOf(ref) - kText1Count - kText2Count], 0};
}

// The control and element columns restate that place: the key rules go by the place, the
// object names by the columns, so the two must agree row by row.
constexpr bool ColumnsAgreeWithFieldOrder() {
  for (const FieldEntry& entry : kFieldMap) {
    if (PlaceOf(entry.ref) != std::pair{entry.control, entry.element}) {
      return false;
    }
  }
  return true;
}
static_assert(ColumnsAgreeWithFieldOrder(),
              "the control and element columns must name the control that the field's place "
              "in FieldRef gives it");

}  // namespace field_map_detail

// The one table of fields, in FieldRef order. In the header so that the window's
// placement table can be checked against it at compile time.
constexpr const std::array<FieldEntry, kFieldCount>& FieldMap() {
  return field_map_detail::kFieldMap;
}

constexpr const FieldEntry& EntryOf(FieldRef ref) {
  return field_map_detail::kFieldMap[IndexOf(ref)];
}

}  // namespace ringcore
