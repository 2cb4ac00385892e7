#pragma once

#include <cstdint>
#include <optional>

#include "model/field_ref.h"

namespace ringcore::layout {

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

inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kPink{255, 192, 255};

// The test coil's VT and IT in blue, the reference power PMAX blue on pink and centred,
// every other field plain.
constexpr Presentation PresentationOf(FieldRef field) {
  switch (field) {
    case FieldRef::VT:
    case FieldRef::IT:
      return {kBlue, std::nullopt, Alignment::Left};
    case FieldRef::PMAX:
      return {kBlue, kPink, Alignment::Center};
    default:
      return {};
  }
}

}  // namespace ringcore::layout
