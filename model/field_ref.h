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
  OD,    // Text1[0]
  ID,    // Text1[1]
  HT,    // Text1[2]
  LE,    // Text1[3]
  AE,    // Text1[4]
  G,     // Text1[5]
  VIN,   // Text1[6]
  F,     // Text1[7]
  B,     // Text1[8]
  I0,    // Text1[9]
  N1,    // Text1[10]
  NT,    // Text1[11]
  VT,    // Text1[12]
  IT,    // Text1[13]
  LMIN,  // Text1[14]
  PFE,   // Text2[0]
  PU,    // Text2[1]
  PMAX,  // Text2[2]
  VPT,   // Text3
  ATW,   // Text4
  PFA,   // Text10
};

inline constexpr std::size_t kFieldCount = 21;
inline constexpr int kText1Count = 15;
inline constexpr int kText2Count = 3;

// The two buttons whose enabled state the field set keeps: Command1 and Command2.
enum class Button : std::uint8_t { Calculate, Print };

// What a StateUpdated notification is about: a field's text or a button's state.
using StateItem = std::variant<FieldRef, Button>;

constexpr std::size_t IndexOf(FieldRef ref) {
  return static_cast<std::size_t>(ref);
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
