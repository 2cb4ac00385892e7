// Writes what the tests outside C++ know of the program, as one JSON file: the window's
// texts, its controls with their object names, captions and rectangles (pixels at 1x in
// the client area), the Tab order, and the worked example with the results and the advice
// that the engine gives for it, and the batch's columns, problem codes and exit statuses. The
// scripts click, crop and compare by it and restate nothing of the code. The texts are the
// catalogues' (texts/): at the top level in Chinese, the default, and under "languages" every
// language's by its --language code.
//
// Usage: write_facts FILE

#include <algorithm>
#include <cstdio>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "calc/batch_table.h"
#include "calc/engine.h"
#include "calc/key_sequences.h"
#include "calc/message_sink.h"
#include "layout/json_file.h"
#include "layout/window_description.h"
#include "layout/window_geometry.h"
#include "model/field_map.h"
#include "texts/language.h"
#include "texts/texts.h"
#include "ui/exit_status.h"
#include "worked_example.h"

namespace {

using ringcore::EntryOf;
using ringcore::layout::Utf16;
using ringcore::layout::Utf8;

// The window's controls, each with its caption in the current language from `captions`,
// which names them by `key`.
QJsonArray WithCaptions(const QJsonValue& controls, const QJsonValue& captions,
                        const QString& key) {
  QJsonArray captioned;
  for (const QJsonValue& control : controls.toArray()) {
    QJsonObject object = control.toObject();
    object.insert("caption", captions[object[key].toString()]);
    captioned.append(object);
  }
  return captioned;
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
  example = QJsonObject{{"inputs", inputs},
                        {"results", results},
                        {"advice", AdviceOf(advised)},
                        {"figure", Utf8(advised.figure)}};
  return true;
}

// The batch: the fields a table may give, the output's columns after the passed ones for a
// table that gives them all, every problem's code, and the command's exit statuses.
QJsonObject Batch() {
  QJsonArray given;
  std::string header;
  for (const ringcore::FieldRef field : ringcore::kGivenFields) {
    given.append(Utf8(EntryOf(field).symbol));
    header += std::string(header.empty() ? "" : ",") + std::string(EntryOf(field).symbol);
  }
  ringcore::BatchTable table({});
  table.Feed(header + "\r\n");
  table.Finish();
  QJsonArray columns;
  for (const ringcore::BatchColumn& column : table.Columns()) {
    columns.append(QString::fromStdString(column.name));
  }
  QJsonArray codes;
  for (int id = 0; id <= static_cast<int>(ringcore::kLastBatchProblem); ++id) {
    const std::string_view code = ringcore::ProblemCode(static_cast<ringcore::BatchProblemId>(id));
    codes.append(Utf8(code));
  }
  using ringcore::ui::ExitStatus;
  const QJsonObject statuses{{"success", CodeOf(ExitStatus::Success)},
                             {"failure", CodeOf(ExitStatus::Failure)},
                             {"usage", CodeOf(ExitStatus::Usage)},
                             {"bad_rows", CodeOf(ExitStatus::BadRows)},
                             {"bad_table", CodeOf(ExitStatus::BadTable)}};
  return QJsonObject{
      {"given", given}, {"columns", columns}, {"problem_codes", codes}, {"exit_status", statuses}};
}

// Every text of the window in the current language, by the names the tests use: fields
// by symbol, frames by object name, buttons by role.
QJsonObject Texts(const ringcore::EngineMessage& advised) {
  QJsonObject texts = ringcore::layout::DescribeWindowTexts();
  texts.insert("advice", AdviceOf(advised));
  texts.insert("print_failure", PrintFailure());
  texts.insert("version", ringcore::texts::VersionLine());
  texts.insert("description", ringcore::texts::CommandLineDescription());
  return texts;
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
  QJsonObject facts = ringcore::layout::DescribeWindow();
  const QJsonObject texts = ringcore::layout::DescribeWindowTexts();
  facts.insert("title", texts["title"]);
  facts.insert("banner", texts["banner"]);
  facts.insert("frames", WithCaptions(facts["frames"], texts["frames"], "object_name"));
  facts.insert("fields", WithCaptions(facts["fields"], texts["captions"], "symbol"));
  facts.insert("buttons", WithCaptions(facts["buttons"], texts["buttons"], "role"));
  facts.insert("worked_example", example);
  facts.insert("print_failure", PrintFailure());
  facts.insert("batch", Batch());
  facts.insert("languages", languages);
  if (!ringcore::layout::WriteJsonFile(facts, argv[1])) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
