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

enum class Alignment : std::uint8_t { Left, Center };

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// How a text field looks; an empty colour is the toolkit's default.
struct Presentation {
  std::optional<Rgb> text;
  std::optional<Rgb> background;
  Alignment alignment = Alignment::Left;
};

// One row of the field map. Captions are UTF-8; hidden fields have none.
struct FieldEntry {
  FieldRef ref;
  Control control;
  int element;  // index within Text1 or Text2; 0 for the single fields
  int label;    // Label1 element that carries the caption, -1 for none
  std::string_view caption;
  std::string_view symbol;
  std::u16string_view defaultText;
  bool enabled;
  bool visible;
  Presentation presentation;
  std::optional<Pattern> pattern;  // how the system writes the field; none if only typed
  std::string_view suffix;         // unit written right behind the number
};

namespace field_map_detail {

constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kPink{255, 192, 255};
constexpr Presentation kPlain{};
constexpr Presentation kBlueText{kBlue, std::nullopt, Alignment::Left};
constexpr Presentation kBlueOnPink{kBlue, kPink, Alignment::Center};

constexpr auto kNone = std::nullopt;
constexpr auto kD0 = Pattern::Whole;
constexpr auto kD1 = Pattern::Tenths;
constexpr auto kD2 = Pattern::Hundredths;
constexpr auto kD3 = Pattern::Thousandths;

using enum FieldRef;
using enum Control;

inline constexpr std::array<FieldEntry, kFieldCount> kFieldMap = {{
    // ref, control, element, label, caption, symbol, default, enabled, visible,
    // presentation, pattern, suffix
    {OD, Text1, 0, 0, "铁芯外径OD(mm)", "OD", u"", true, true, kPlain, kNone, ""},
    {ID, Text1, 1, 1, "铁芯内径ID(mm)", "ID", u"", true, true, kPlain, kNone, ""},
    {HT, Text1, 2, 2, "铁芯高度HT(mm)", "HT", u"", true, true, kPlain, kNone, ""},
    {LE, Text1, 3, 3, "磁路长度LE(mm)", "LE", u"", true, true, kPlain, kD2, "CM"},
    {AE, Text1, 4, 4, "有效截面积AE(mm^2)", "AE", u"", true, true, kPlain, kD2, "CM^2"},
    {G, Text1, 5, 5, "铁芯净重G(Kg)", "G", u"", true, true, kPlain, kD3, "KG"},
    {VIN, Text1, 6, 6, "输入电压VIN(V)", "VIN", u"220", true, true, kPlain, kNone, ""},
    {F, Text1, 7, 7, "电源频率F(HZ)", "F", u"50", true, true, kPlain, kNone, ""},
    {B, Text1, 8, 8, "工作磁通密度B(T)", "B", u"1.74", true, true, kPlain, kNone, ""},
    {I0, Text1, 9, 9, "空载电流I0(mA)", "I0", u"", true, true, kPlain, kD3, ""},
    {N1, Text1, 10, 10, "初级圈数(TS)", "N1", u"", false, true, kPlain, kD0, "TS"},
    {NT, Text1, 11, 11, "测试线圈数(TS)", "NT", u"24", true, true, kPlain, kNone, ""},
    {VT, Text1, 12, 12, "测试线圈电压(V)", "VT", u"", false, true, kBlueText, kD3, "V"},
    {IT, Text1, 13, 13, "测试电流(mA)", "IT", u"", false, true, kBlueText, kD3, "A"},
    {LMIN, Text1, 14, 17, "最小匝长(mm)", "LMIN", u"", false, true, kPlain, kD1, ""},
    {PFE, Text2, 0, 14, "总铁损（W）", "PFE", u"", true, true, kPlain, kD3, ""},
    {PU, Text2, 1, 15, "单位铁损（W）", "PU", u"1.66", true, true, kPlain, kD3, ""},
    {PMAX, Text2, 2, 16, "铁芯最大参考功率（W）", "PMAX", u"", true, true, kBlueOnPink, kD1, " W"},
    {VPT, Text3, 0, -1, "", "VPT", u"Text3", true, false, kPlain, kD3, ""},
    {ATW, Text4, 0, -1, "", "ATW", u"Text4", true, false, kPlain, kD3, ""},
    {PFA, Text10, 0, -1, "", "PFA", u"Text10", true, false, kPlain, kD3, ""},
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
