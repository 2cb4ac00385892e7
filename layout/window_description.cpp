#include "layout/window_description.h"

#include <cstddef>
#include <string>
#include <variant>

#include <QPoint>

#include "layout/object_names.h"
#include "layout/window_geometry.h"
#include "model/field_map.h"
#include "texts/texts.h"

namespace ringcore::layout {
namespace {

// Where a container's children are placed from, as the window places its frames.
QPoint OriginOf(Container container) {
  if (container == Container::Window) {
    return QPoint(0, 0);
  }
  return ToPixels(kFrames[static_cast<std::size_t>(container) - 1].rect).topLeft();
}

QJsonArray Frames() {
  QJsonArray frames;
  for (const auto& frame : kFrames) {
    frames.append(QJsonObject{{"object_name", Utf8(frame.objectName)},
                              {"rect", RectOf(ToPixels(frame.rect))}});
  }
  return frames;
}

QJsonArray Fields() {
  QJsonArray fields;
  for (const auto& placement : kFieldPlacements) {
    const FieldEntry& entry = EntryOf(placement.field);
    const QPoint origin = OriginOf(placement.container);
    fields.append(
        QJsonObject{{"symbol", Utf8(entry.symbol)},
                    {"object_name", ObjectNameOf(placement.field)},
                    {"default", Utf16(entry.defaultText)},
                    {"enabled", entry.enabled},
                    {"rect", RectOf(ToPixels(placement.edit).translated(origin))},
                    {"label_rect", RectOf(ToPixels(placement.label).translated(origin))}});
  }
  return fields;
}

QJsonArray Buttons() {
  QJsonArray buttons;
  for (const auto& button : kButtons) {
    buttons.append(QJsonObject{
        {"role", RoleOf(button.button)},
        {"object_name", ObjectNameOf(button.button)},
        {"rect", RectOf(ToPixels(button.rect).translated(OriginOf(Container::Frame1)))}});
  }
  return buttons;
}

QJsonArray TabOrder() {
  QJsonArray order;
  for (const TabStop stop : kTabOrder) {
    order.append(std::visit([](auto control) { return ObjectNameOf(control); }, stop));
  }
  return order;
}

}  // namespace

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Utf16(std::u16string_view text) {
  return QString::fromStdU16String(std::u16string(text));
}

QJsonObject RectOf(QRect rect) {
  return QJsonObject{
      {"x", rect.x()}, {"y", rect.y()}, {"width", rect.width()}, {"height", rect.height()}};
}

QString RoleOf(Button button) {
  switch (button) {
    case Button::Calculate:
      return QStringLiteral("calculate");
    case Button::Print:
      return QStringLiteral("print");
    case Button::End:
      return QStringLiteral("end");
  }
  return QString();
}

QJsonObject DescribeWindow() {
  return QJsonObject{
      {"client_area", RectOf(ToPixels(kClientArea))},
      {"frames", Frames()},
      {"fields", Fields()},
      {"buttons", Buttons()},
      {"picture",
       QJsonObject{{"object_name", ObjectNameOf(FocusControl::Picture1)},
                   {"rect", RectOf(ToPixels(kPicture1).translated(OriginOf(Container::Frame1)))}}},
      {"tab_order", TabOrder()},
      {"first_focus", Utf8(EntryOf(kFirstFocus).symbol)},
  };
}

QJsonObject DescribeWindowTexts() {
  QJsonObject captions;
  for (const auto& placement : kFieldPlacements) {
    captions.insert(Utf8(EntryOf(placement.field).symbol), texts::Caption(placement.field));
  }
  QJsonObject frames;
  for (std::size_t i = 0; i < kFrames.size(); ++i) {
    frames.insert(Utf8(kFrames[i].objectName), texts::FrameCaption(i));
  }
  QJsonObject buttons;
  for (const auto& button : kButtons) {
    buttons.insert(RoleOf(button.button), texts::ButtonCaption(button.button));
  }
  return QJsonObject{
      {"title", texts::WindowTitle()},
      {"banner", texts::Banner()},
      {"captions", captions},
      {"frames", frames},
      {"buttons", buttons},
  };
}

}  // namespace ringcore::layout
