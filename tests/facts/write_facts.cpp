// Writes what the tests outside C++ know of the program, as one JSON file: the window's
// texts, its controls with their object names, captions and rectangles (pixels at 1x in
// the client area), the Tab order, and the worked example with the results and the advice
// that the engine gives for it. The scripts click, crop and compare by it and restate
// nothing of the code. The texts are the catalogues' (texts/): at the top level in
// Chinese, the default, and under "languages" every language's by its --language code.
//
// Usage: write_facts FILE

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string_view>
#include <variant>

#include <QCoreApplication>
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
#include "layout/object_names.h"
#include "layout/window_geometry.h"
#include "model/field_map.h"
#include "texts/language.h"
#include "texts/texts.h"
#include "worked_example.h"

namespace {

using ringcore::EntryOf;
using ringcore::FieldRef;
using ringcore::layout::Container;
using ringcore::layout::FocusControl;
using ringcore::layout::ToPixels;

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
  return ToPixels(ringcore::layout::kFrames[static_cast<std::size_t>(container) - 1].rect)
      .topLeft();
}

QJsonArray Frames() {
  QJsonArray frames;
  for (const auto& frame : ringcore::layout::kFrames) {
    frames.append(QJsonObject{
        {"object_name", Utf8(frame.objectName)},
        {"caption", ringcore::texts::FrameCaption(static_cast<std::size_t>(frames.size()))},
        {"rect", RectOf(ToPixels(frame.rect))}});
  }
  return frames;
}

// Every shown field: `enabled` says whether it takes the focus and input, so that a person
// can select and copy its text.
QJsonArray Fields() {
  QJsonArray fields;
  for (const auto& placement : ringcore::layout::kFieldPlacements) {
    const ringcore::FieldEntry& entry = EntryOf(placement.field);
    const QPoint origin = OriginOf(placement.container);
    fields.append(
        QJsonObject{{"symbol", Utf8(entry.symbol)},
                    {"object_name", ringcore::layout::ObjectNameOf(placement.field)},
                    {"caption", ringcore::texts::Caption(placement.field)},
                    {"default", Utf16(entry.defaultText)},
                    {"enabled", entry.enabled},
                    {"rect", RectOf(ToPixels(placement.edit).translated(origin))},
                    {"label_rect", RectOf(ToPixels(placement.label).translated(origin))}});
  }
  return fields;
}

// What a test calls each button: by what it does.
QString RoleOf(ringcore::Button button) {
  switch (button) {
    case ringcore::Button::Calculate:
      return QStringLiteral("calculate");
    case ringcore::Button::Print:
      return QStringLiteral("print");
    case ringcore::Button::End:
      return QStringLiteral("end");
  }
  return QString();
}

QJsonArray Buttons() {
  QJsonArray buttons;
  for (const auto& button : ringcore::layout::kButtons) {
    buttons.append(QJsonObject{
        {"role", RoleOf(button.button)},
        {"object_name", ringcore::layout::ObjectNameOf(button.button)},
        {"caption", ringcore::texts::ButtonCaption(button.button)},
        {"rect", RectOf(ToPixels(button.rect).translated(OriginOf(Container::Frame1)))}});
  }
  return buttons;
}

// The Tab order by object name.
QJsonArray TabOrder() {
  QJsonArray order;
  for (const ringcore::layout::TabStop stop : ringcore::layout::kTabOrder) {
    order.append(
        std::visit([](auto control) { return ringcore::layout::ObjectNameOf(control); }, stop));
  }
  return order;
}

class AdviceRecorder : public ringcore::MessageSink {
 public:
  void Show(const ringcore::EngineMessage& message) override {
    m_message = message;
    ++m_count;
  }
  const ringcore::EngineMessage& Message() const { return m_message; }
  int Count() const { return m_count; }

 private:
  ringcore::EngineMessage m_message{};
  int m_count = 0;
};

// The advice box as the window words it in the current language.
QJsonObject AdviceOf(const ringcore::EngineMessage& message) {
  return QJsonObject{{"title", ringcore::texts::MessageTitle(message)},
                     {"text", ringcore::texts::MessageText(message)}};
}

QJsonObject PrintFailure() {
  return QJsonObject{
      {"title", ringcore::texts::PrintFailureTitle()},
      {"no_printer", ringcore::texts::PrintFailureText(ringcore::texts::NoDefaultPrinter())}};
}

// The worked example as a person types it: each field's text in the order of typing, the
// last one followed by Enter; then the text of every shown field that the example changes
// from its default and did not type, and the message that Enter reports.
bool WorkedExample(QJsonObject& example, ringcore::EngineMessage& advised) {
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
  for (const auto& placement : ringcore::layout::kFieldPlacements) {
    const ringcore::FieldEntry& entry = EntryOf(placement.field);
    const bool typed = placement.field == support::kWorkedTarget.first ||
                       std::any_of(support::kWorkedCore.begin(), support::kWorkedCore.end(),
                                   [&](const auto& row) { return row.first == placement.field; });
    if (!typed && fields.GetText(placement.field) != entry.defaultText) {
      results.insert(Utf8(entry.symbol), Utf16(fields.GetText(placement.field)));
    }
  }
  advised = advice.Message();
  example = QJsonObject{{"inputs", inputs}, {"results", results}, {"advice", AdviceOf(advised)}};
  return true;
}

// Every text of the window in the current language, by the names the tests use: fields
// by symbol, frames by object name, buttons by role.
QJsonObject Texts(const ringcore::EngineMessage& advised) {
  QJsonObject captions;
  for (const auto& placement : ringcore::layout::kFieldPlacements) {
    captions.insert(Utf8(EntryOf(placement.field).symbol),
                    ringcore::texts::Caption(placement.field));
  }
  QJsonObject frames;
  for (std::size_t i = 0; i < ringcore::layout::kFrames.size(); ++i) {
    frames.insert(Utf8(ringcore::layout::kFrames[i].objectName), ringcore::texts::FrameCaption(i));
  }
  QJsonObject buttons;
  for (const auto& button : ringcore::layout::kButtons) {
    buttons.insert(RoleOf(button.button), ringcore::texts::ButtonCaption(button.button));
  }
  return QJsonObject{
      {"title", ringcore::texts::WindowTitle()},
      {"banner", ringcore::texts::Banner()},
      {"captions", captions},
      {"frames", frames},
      {"buttons", buttons},
      {"advice", AdviceOf(advised)},
      {"print_failure", PrintFailure()},
      {"version", ringcore::texts::VersionLine()},
      {"description", ringcore::texts::CommandLineDescription()},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  const QCoreApplication app(argc, argv);
  QJsonObject languages;
  for (const ringcore::texts::Language language : ringcore::texts::kLanguages) {
    if (!ringcore::texts::UseLanguage(language)) {
      std::fprintf(stderr, "write_facts: no catalogue %s\n",
                   qPrintable(ringcore::texts::CatalogueOf(language)));
      return 1;
    }
    QJsonObject example;
    ringcore::EngineMessage advised{};
    if (!WorkedExample(example, advised)) {
      return 1;
    }
    languages.insert(ringcore::texts::CodeOf(language), Texts(advised));
  }
  ringcore::texts::UseLanguage(ringcore::texts::Language::Chinese);
  QJsonObject example;
  ringcore::EngineMessage advised{};
  if (!WorkedExample(example, advised)) {
    return 1;
  }
  const QJsonObject facts{
      {"title", ringcore::texts::WindowTitle()},
      {"banner", ringcore::texts::Banner()},
      {"client_area", RectOf(ToPixels(ringcore::layout::kClientArea))},
      {"frames", Frames()},
      {"fields", Fields()},
      {"buttons", Buttons()},
      {"picture",
       QJsonObject{{"object_name", ringcore::layout::ObjectNameOf(FocusControl::Picture1)},
                   {"rect", RectOf(ToPixels(ringcore::layout::kPicture1)
                                       .translated(OriginOf(Container::Frame1)))}}},
      {"tab_order", TabOrder()},
      {"first_focus", Utf8(EntryOf(ringcore::layout::kFirstFocus).symbol)},
      {"worked_example", example},
      {"print_failure", PrintFailure()},
      {"languages", languages},
  };
  QFile out(QString::fromLocal8Bit(argv[1]));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      out.write(QJsonDocument(facts).toJson(QJsonDocument::Indented)) < 0 || !out.flush()) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
