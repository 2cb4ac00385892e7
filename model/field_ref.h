#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

namespace ringcore {

// Every field of the window, named by symbol. The order is the control order:
// Text1[0..14], then Text2[0..2], then the hidden Text3, Text4 and Text10, so that
// a Text1 element index is its enumerator value.
enum class FieldRef : std::uint8_t {
  OD,    // Text1[0]: core outer diameter, mm
  ID,    // Text1[1]: core inner diameter, mm
  HT,    // Text1[2]: core height, mm
  LE,    // Text1[3]: magnetic path length, cm
  AE,    // Text1[4]: effective cross-section, cm^2
  G,     // Text1[5]: core net weight, kg
  VIN,   // Text1[6]: input voltage, V
  F,     // Text1[7]: supply frequency, Hz
  B,     // Text1[8]: working flux density, T
  I0,    // Text1[9]: no-load current, mA
  N1,    // Text1[10]: primary turns
  NT,    // Text1[11]: test-coil turns
  VT,    // Text1[12]: test-coil voltage, V
  IT,    // Text1[13]: test current, mA
  LMIN,  // Text1[14]: minimum turn length, mm
  PFE,   // Text2[0]: total core loss, W
  PU,    // Text2[1]: unit core loss, W/kg
  PMAX,  // Text2[2]: maximum reference power, W
  VPT,   // Text3: volts per turn, V
  ATW,   // Text4: window ampere-turns
  PFA,   // Text10: allowable core loss, W
};

inline constexpr std::size_t kFieldCount = 21;
inline constexpr int kText1Count = 15;
inline constexpr int kText2Count = 3;

// The window's three buttons, Command1 to Command3 in this order.
enum class Button : std::uint8_t { Calculate, Print, End };

inline constexpr std::size_t kButtonCount = 3;

// What a StateUpdated notification is about: a field's text or a button's state.
using StateItem = std::variant<FieldRef, Button>;

constexpr std::size_t IndexOf(FieldRef ref) {
  return static_cast<std::size_t>(ref);
}

constexpr std::size_t IndexOf(Button button) {
  return static_cast<std::size_t>(button);
}

// Text1[index], index 0 to 14.
constexpr FieldRef Text1(int index) {
  return static_cast<FieldRef>(index);
}

// Text2[index], index 0 to 2.
constexpr FieldRef Text2(int index) {
  return static_cast<FieldRef>(kText1Count + index);
}

// The element index of a Text1 field, or nothing for any other field.
constexpr std::optional<int> Text1Index(FieldRef ref) {
  const auto i = static_cast<int>(ref);
  if (i < kText1Count) {
    return i;
  }
  return std::nullopt;
}

// The element index of a Text2 field, or nothing for any other field.
constexpr std::optional<int> Text2Index(FieldRef ref) {
  const auto i = static_cast<int>(ref) - kText1Count;
  if (i >= 0 && i < kText2Count) {
    return i;
  }
  return std::nullopt;
}

}  // namespace ringcore
