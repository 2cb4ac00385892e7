#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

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
  std::string_view quantity;
  std::u16string_view defaultText;
  bool enabled;
  bool visible;
  Presentation presentation;
  std::optional<Pattern> pattern;  // how the system writes the field; none if only typed
  std::string_view suffix;         // unit written right behind the number
};

// The one table of fields, in FieldRef order.
const std::array<FieldEntry, kFieldCount>& FieldMap();

const FieldEntry& EntryOf(FieldRef ref);

}  // namespace ringcore
