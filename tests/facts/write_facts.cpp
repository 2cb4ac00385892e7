// Writes what the tests outside C++ know of the program, as one JSON file: the window's
// texts, its controls with their object names, captions and rectangles (pixels at 1x in
// the client area), the Tab order, and the worked example with the results and the advice
// that the engine gives for it. The scripts click, crop and compare by it and restate
// nothing of the code.
//
// Usage: write_facts FILE

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string_view>
#include <variant>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include "calc/engine.h"
#include "calc/key_sequences.h"
#include "calc/message_sink.h"
#include "model/field_map.h"
#include "ui/object_names.h"
#include "ui/window_geometry.h"
#include "ui/window_texts.h"
#include "worked_example.h"

namespace {

using ringcore::EntryOf;
using ringcore::FieldRef;
using ringcore::ui::Container;
using ringcore::ui::FocusControl;
using ringcore::ui::ToPixels;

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

// Where a container's children are placed from, as the window places its frames.
QPoint OriginOf(Container container) {
  if (container == Container::Window) {
    return QPoint(0, 0);
  }
  return ToPixels(ringcore::ui::kFrames[static_cast<std::size_t>(container) - 1].rect).topLeft();
}

QJsonArray Frames() {
  QJsonArray frames;
  for (const auto& frame : ringcore::ui::kFrames) {
    frames.append(QJsonObject{{"object_name", Utf8(frame.objectName)},
                              {"caption", Utf8(frame.caption)},
                              {"rect", RectOf(ToPixels(frame.rect))}});
  }
  return frames;
}

// Every shown field: `enabled` says whether it takes the focus and input, so that a person
// can select and copy its text.
QJsonArray Fields() {
  QJsonArray fields;
  for (const auto& placement : ringcore::ui::kFieldPlacements) {
    const ringcore::FieldEntry& entry = EntryOf(placement.field);
    const QPoint origin = OriginOf(placement.container);
    fields.append(
        QJsonObject{{"symbol", Utf8(entry.symbol)},
                    {"object_name", ringcore::ui::ObjectNameOf(placement.field)},
                    {"caption", Utf8(entry.caption)},
                    {"default", Utf16(entry.defaultText)},
                    {"enabled", entry.enabled},
                    {"rect", RectOf(ToPixels(placement.edit).translated(origin))},
                    {"label_rect", RectOf(ToPixels(placement.label).translated(origin))}});
  }
  return fields;
}

QJsonArray Buttons() {
  QJsonArray buttons;
  for (const auto& button : ringcore::ui::kButtons) {
    buttons.append(QJsonObject{
        {"object_name", ringcore::ui::ObjectNameOf(button.button)},
        {"caption", Utf8(button.caption)},
        {"rect", RectOf(ToPixels(button.rect).translated(OriginOf(Container::Frame1)))}});
  }
  return buttons;
}

// The Tab order by object name.
QJsonArray TabOrder() {
  QJsonArray order;
  for (const ringcore::ui::TabStop stop : ringcore::ui::kTabOrder) {
    if (const auto* field = std::get_if<FieldRef>(&stop)) {
      order.append(ringcore::ui::ObjectNameOf(*field));
    } else {
      order.append(ringcore::ui::ObjectNameOf(std::get<FocusControl>(stop)));
    }
  }
  return order;
}

class AdviceRecorder : public ringcore::MessageSink {
 public:
  void ShowInformation(std::u16string_view prompt, std::u16string_view title) override {
    m_advice = QJsonObject{{"title", Utf16(title)}, {"text", Utf16(prompt)}};
    ++m_count;
  }
  QJsonObject Advice() const { return m_advice; }
  int Count() const { return m_count; }

 private:
  QJsonObject m_advice;
  int m_count = 0;
};

// The worked example as a person types it: each field's text in the order of typing, the
// last one followed by Enter; then the text of every shown field that the example changes
// from its default and did not type, and the advice box that Enter opens.
bool WorkedExample(QJsonObject& example) {
  namespace support = ringcore::test_support;
  ringcore::Engine engine;
  ringcore::FieldSet& fields = engine.Fields();
  QJsonArray inputs;
  for (const auto& [field, text] : support::kWorkedCore) {
    inputs.append(QJsonArray{Utf8(EntryOf(field).symbol), Utf16(text)});
  }
  inputs.append(QJsonArray{Utf8(EntryOf(support::kWorkedTarget.first).symbol),
                           Utf16(support::kWorkedTarget.second)});
  support::EnterWorkedExample(fields);
  AdviceRecorder advice;
  ringcore::RunEnterSequence(fields, advice);
  if (advice.Count() != 1) {
    std::fprintf(stderr, "write_facts: the worked example showed %d advice boxes\n",
                 advice.Count());
    return false;
  }
  QJsonObject results;
  for (const auto& placement : ringcore::ui::kFieldPlacements) {
    const ringcore::FieldEntry& entry = EntryOf(placement.field);
    const bool typed = placement.field == support::kWorkedTarget.first ||
                       std::any_of(support::kWorkedCore.begin(), support::kWorkedCore.end(),
                                   [&](const auto& row) { return row.first == placement.field; });
    if (!typed && fields.GetText(placement.field) != entry.defaultText) {
      results.insert(Utf8(entry.symbol), Utf16(fields.GetText(placement.field)));
    }
  }
  example = QJsonObject{{"inputs", inputs}, {"results", results}, {"advice", advice.Advice()}};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  QJsonObject example;
  if (!WorkedExample(example)) {
    return 1;
  }
  const QJsonObject facts{
      {"title", Utf8(ringcore::ui::kTitle)},
      {"banner", Utf8(ringcore::ui::kBanner)},
      {"client_area", RectOf(ToPixels(ringcore::ui::kClientArea))},
      {"frames", Frames()},
      {"fields", Fields()},
      {"buttons", Buttons()},
      {"picture", QJsonObject{{"object_name", ringcore::ui::ObjectNameOf(FocusControl::Picture1)},
                              {"rect", RectOf(ToPixels(ringcore::ui::kPicture1)
                                                  .translated(OriginOf(Container::Frame1)))}}},
      {"tab_order", TabOrder()},
      {"print_button", ringcore::ui::ObjectNameOf(ringcore::ui::kPrintButton)},
      {"exit_button", ringcore::ui::ObjectNameOf(ringcore::ui::kExitButton)},
      {"first_focus", Utf8(EntryOf(ringcore::ui::kFirstFocus).symbol)},
      {"worked_example", example},
      {"print_failure", QJsonObject{{"title", Utf8(ringcore::ui::kPrintFailureTitle)},
                                    {"no_printer", Utf8(ringcore::ui::kPrintFailureLead) +
                                                       Utf8(ringcore::ui::kNoDefaultPrinter)}}},
  };
  QFile out(QString::fromLocal8Bit(argv[1]));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      out.write(QJsonDocument(facts).toJson(QJsonDocument::Indented)) < 0 || !out.flush()) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
