#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

#include <QRect>

#include "model/field_map.h"
#include "model/field_ref.h"

namespace ringcore::layout {

// Positions and sizes in twips (1440 to the inch), from the top-left corner of the
// container. At 96 dpi one device-independent pixel is 15 twips; Qt's high-DPI scaling
// takes it from there.
struct TwipRect {
  int left;
  int top;
  int width;
  int height;
};

constexpr int kTwipsPerPixel = 15;

constexpr QRect ToPixels(TwipRect r) {
  return QRect(r.left / kTwipsPerPixel, r.top / kTwipsPerPixel, r.width / kTwipsPerPixel,
               r.height / kTwipsPerPixel);
}

enum class Container { Window, Frame1, Frame2 };

// The window's client area.
inline constexpr TwipRect kClientArea{0, 0, 9300, 7545};

// The controls of the window, other than fields and buttons, that can hold the focus.
enum class FocusControl : std::uint8_t { Picture1 };

// A control that Tab visits.
using TabStop = std::variant<FieldRef, Button, FocusControl>;

// The frames' and buttons' captions are the catalogue's (texts/texts.h), as the fields' are.
struct FramePlacement {
  std::string_view objectName;
  TwipRect rect;
};

// A shown field: its text field and the label with its caption, both in one container.
// The label's element is the field map's.
struct FieldPlacement {
  FieldRef field;
  Container container;
  TwipRect label;
  TwipRect edit;
};

struct ButtonPlacement {
  Button button;
  TwipRect rect;  // in Frame1
};

inline constexpr std::array<FramePlacement, 2> kFrames = {{
    {"Frame1", {360, 1560, 8535, 3855}},
    {"Frame2", {360, 5640, 8655, 1095}},
}};

inline constexpr TwipRect kImage1{1320, 240, 1035, 930};
inline constexpr TwipRect kLabel2{3360, 120, 5055, 1335};
inline constexpr TwipRect kPicture1{5520, 360, 2895, 2295};  // in Frame1

inline constexpr std::array<FieldPlacement, 18> kFieldPlacements = {{
    {FieldRef::OD, Container::Frame1, {480, 360, 1335, 255}, {480, 720, 1095, 270}},
    {FieldRef::ID, Container::Frame1, {2160, 360, 1335, 255}, {2160, 720, 1095, 270}},
    {FieldRef::HT, Container::Frame1, {4080, 360, 1335, 255}, {4080, 720, 1095, 270}},
    {FieldRef::LE, Container::Frame1, {480, 1080, 1335, 255}, {480, 1440, 1095, 270}},
    {FieldRef::AE, Container::Frame1, {2160, 1080, 1695, 255}, {2160, 1440, 1095, 270}},
    {FieldRef::G, Container::Frame1, {4080, 1080, 1215, 255}, {4080, 1440, 1095, 270}},
    {FieldRef::VIN, Container::Frame1, {480, 1800, 1455, 255}, {480, 2160, 1095, 270}},
    {FieldRef::F, Container::Frame1, {2160, 1800, 1455, 255}, {2160, 2160, 1095, 270}},
    {FieldRef::B, Container::Frame1, {3960, 1800, 1575, 255}, {4080, 2160, 1095, 270}},
    {FieldRef::I0, Container::Frame1, {480, 2520, 1455, 255}, {480, 2760, 1095, 270}},
    {FieldRef::N1, Container::Frame1, {2280, 2520, 1215, 255}, {2160, 2760, 1095, 270}},
    {FieldRef::NT, Container::Frame2, {600, 360, 1335, 255}, {600, 600, 1095, 270}},
    {FieldRef::VT, Container::Frame2, {3000, 360, 1575, 255}, {3120, 600, 1095, 270}},
    {FieldRef::IT, Container::Frame2, {5640, 360, 1335, 255}, {5640, 600, 1095, 270}},
    {FieldRef::LMIN, Container::Frame1, {4080, 2520, 1215, 255}, {4080, 2760, 1095, 270}},
    {FieldRef::PFE, Container::Frame1, {2280, 3120, 1095, 255}, {2160, 3360, 1095, 270}},
    {FieldRef::PU, Container::Frame1, {480, 3120, 1335, 255}, {480, 3360, 1095, 270}},
    {FieldRef::PMAX, Container::Frame1, {5880, 2760, 2295, 255}, {5880, 3000, 1815, 270}},
}};

// Every field the field map shows has exactly one placement, and no hidden field has one.
constexpr bool PlacementsMatchFieldMap() {
  for (const FieldEntry& entry : FieldMap()) {
    int placements = 0;
    for (const FieldPlacement& placement : kFieldPlacements) {
      placements += placement.field == entry.ref ? 1 : 0;
    }
    if (placements != (entry.visible ? 1 : 0)) {
      return false;
    }
  }
  return true;
}
static_assert(PlacementsMatchFieldMap(),
              "every shown field needs one placement, and a hidden field none");

inline constexpr std::array<ButtonPlacement, kButtonCount> kButtons = {{
    {Button::Calculate, {5160, 3360, 855, 375}},
    {Button::Print, {6360, 3360, 855, 375}},
    {Button::End, {7560, 3360, 855, 375}},
}};

constexpr bool ButtonsInButtonOrder() {
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    if (IndexOf(kButtons[i].button) != i) {
      return false;
    }
  }
  return true;
}
static_assert(ButtonsInButtonOrder(), "kButtons must place every button once, in Button order");

// The field that has the focus when the window opens.
inline constexpr FieldRef kFirstFocus = FieldRef::I0;

// The controls Tab visits, in order; disabled ones are passed over.
inline constexpr std::array<TabStop, 22> kTabOrder = {{
    FieldRef::N1,           FieldRef::I0,   FieldRef::B,       FieldRef::F,
    FieldRef::VIN,          FieldRef::G,    FieldRef::AE,      FieldRef::LE,
    FieldRef::HT,           FieldRef::ID,   FieldRef::OD,      FieldRef::IT,
    FieldRef::VT,           FieldRef::NT,   Button::Calculate, FieldRef::PFE,
    FieldRef::PU,           Button::Print,  Button::End,       FieldRef::PMAX,
    FocusControl::Picture1, FieldRef::LMIN,
}};

}  // namespace ringcore::layout
