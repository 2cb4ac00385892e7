// Writes what the page is drawn from (data.js, by way of web/make_page.py): the window's
// geometry, object names and Tab order, the icon's and the banner's places, each shown
// field's presentation, its FieldRef value (the C ABI's field number), whether its text is
// selected on focus and what Enter does in it, the frame each control is a child of, the
// C ABI's numbers (abi_constants.h, and calc/'s key code, key actions, focus reasons and
// selections), and in every language the window's texts, the advice box's wording with the
// figure left open as "{figure}", its OK button as Qt words it, the accessible names, the
// page's own texts and its table view's. A host tool of the web build, linking only the
// product's libraries: the page is drawn from this, never from the C++ sources or the
// tests' facts.
//
// Usage: write_page_data FILE

#include <cstdio>
#include <optional>
#include <string_view>
#include <variant>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "calc/advice_message.h"
#include "calc/batch_problem.h"
#include "calc/focus_rules.h"
#include "calc/key_rules.h"
#include "layout/field_presentation.h"
#include "layout/json_file.h"
#include "layout/object_names.h"
#include "layout/window_description.h"
#include "layout/window_geometry.h"
#include "model/field_map.h"
#include "texts/language.h"
#include "texts/texts.h"
#include "web/abi_constants.h"

namespace {

using ringcore::layout::RectOf;
using ringcore::layout::ToPixels;

QString CssColour(const std::optional<ringcore::layout::Rgb>& rgb) {
  if (!rgb) {
    return QString();
  }
  return QStringLiteral("rgb(%1,%2,%3)").arg(rgb->red).arg(rgb->green).arg(rgb->blue);
}

QString ActionName(ringcore::KeyAction action) {
  switch (action) {
    case ringcore::KeyAction::None:
      break;
    case ringcore::KeyAction::EnterSequence:
      return QStringLiteral("enter_sequence");
    case ringcore::KeyAction::TestCoilUpdate:
      return QStringLiteral("test_coil_update");
    case ringcore::KeyAction::NoLoadCurrent:
      return QStringLiteral("no_load_current");
  }
  return QString();
}

// What Enter does in a field (calc/'s EnterRuleOf), from which the page chooses the
// Return key of a phone's keyboard: the control it moves the focus to, by object name,
// the calculation it runs, by name (each null for none), and whether it does so only
// while Calculate is enabled; null where Enter does nothing.
QJsonValue EnterOf(ringcore::FieldRef ref) {
  const ringcore::EnterRule rule = ringcore::EnterRuleOf(ref);
  if (rule == ringcore::EnterRule{}) {
    return QJsonValue::Null;
  }
  QJsonValue focus = QJsonValue::Null;
  if (rule.response.focus) {
    focus = std::visit([](auto target) { return ringcore::layout::ObjectNameOf(target); },
                       *rule.response.focus);
  }
  const QString action = ActionName(rule.response.action);
  return QJsonObject{{"focus", focus},
                     {"action", action.isEmpty() ? QJsonValue::Null : QJsonValue(action)},
                     {"while_calculate_enabled", rule.whileCalculateEnabled}};
}

// The window's fields, in the order of the layout's placements, with what the page adds.
QJsonArray Fields(const QJsonValue& described) {
  QJsonArray fields;
  const QJsonArray shown = described.toArray();
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const ringcore::FieldRef ref =
        ringcore::layout::kFieldPlacements[static_cast<std::size_t>(i)].field;
    const ringcore::layout::Presentation presentation = ringcore::layout::PresentationOf(ref);
    QJsonObject field = shown[i].toObject();
    field.insert("index", static_cast<int>(ref));
    field.insert("selected_on_focus", ringcore::SelectsOnFocus(ref));
    field.insert("enter", EnterOf(ref));
    field.insert("color", CssColour(presentation.text));
    field.insert("background", CssColour(presentation.background));
    field.insert("align", presentation.alignment == ringcore::layout::Alignment::Center
                              ? QStringLiteral("center")
                              : QStringLiteral("left"));
    fields.append(field);
  }
  return fields;
}

// The table view's own texts (table.js), its placeholders left open in braces, with the
// wording of each BatchProblemId by its value.
QJsonObject TableTexts() {
  namespace texts = ringcore::texts;
  QJsonArray problems;
  for (int id = 0; id <= static_cast<int>(ringcore::kLastBatchProblem); ++id) {
    problems.append(texts::BatchProblemText(static_cast<ringcore::BatchProblemId>(id)));
  }
  return QJsonObject{{"problem_ids", problems},
                     {"title", texts::TableTitle()},
                     {"intro", texts::TableIntro()},
                     {"choose", texts::TableChoose()},
                     {"drop", texts::TableDrop()},
                     {"filter", texts::TableFilter()},
                     {"filter_help", texts::TableFilterHelp()},
                     {"filter_invalid", texts::TableFilterInvalid()},
                     {"download", texts::TableDownload()},
                     {"print", texts::TablePrint()},
                     {"back", texts::TableBack()},
                     {"count", texts::TableCount()},
                     {"more", texts::TableMore()},
                     {"working", texts::TableWorking()},
                     {"unreadable", texts::TableUnreadable()},
                     {"problems", texts::TableProblems()},
                     {"problem_at", texts::TableProblemAt()},
                     {"problem_in_row", texts::TableProblemInRow()},
                     {"sort_by", texts::TableSortBy()},
                     {"link", texts::TableLink()}};
}

QJsonObject Texts() {
  const ringcore::EngineMessage advice{ringcore::MessageId::CoreMaterialAdvice, "{figure}"};
  QJsonObject texts = ringcore::layout::DescribeWindowTexts();
  texts.insert("product", ringcore::texts::ProductName());
  texts.insert("icon_name", ringcore::texts::IconName());
  texts.insert("drawing_name", ringcore::texts::DrawingName());
  texts.insert("drawing_description", ringcore::texts::DrawingDescription());
  texts.insert("advice_title", ringcore::texts::MessageTitle(advice));
  texts.insert("advice_text", ringcore::texts::MessageText(advice));
  texts.insert("ok", QCoreApplication::translate("QPlatformTheme", "OK"));
  texts.insert("switch_label", ringcore::texts::OtherLanguageLink());
  texts.insert("closed", ringcore::texts::PageEnded());
  texts.insert("stopped", ringcore::texts::PageStopped());
  texts.insert("update", ringcore::texts::PageUpdateReady());
  texts.insert("description", ringcore::texts::CommandLineDescription());
  texts.insert("close_name", ringcore::texts::CloseBoxName());
  texts.insert("noscript", ringcore::texts::NoScript());
  texts.insert("opened_as_file", ringcore::texts::OpenedAsFile());
  texts.insert("start_failed", ringcore::texts::StartFailed());
  texts.insert("result_item",
               ringcore::texts::ResultItem(QStringLiteral("{caption}"), QStringLiteral("{text}")));
  texts.insert("result_separator", ringcore::texts::ResultSeparator());
  texts.insert("table", TableTexts());
  return texts;
}

// The frame each control of a frame is a child of, by object name, as the window parents
// them: the page's frames hold their controls, so that a reader finds each field in its
// group.
QJsonObject Containers() {
  using ringcore::layout::Container;
  const auto frameOf = [](Container container) {
    const std::string_view name =
        ringcore::layout::kFrames[static_cast<std::size_t>(container) - 1].objectName;
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  };
  QJsonObject containers;
  for (const auto& placement : ringcore::layout::kFieldPlacements) {
    if (placement.container != Container::Window) {
      containers.insert(ringcore::layout::ObjectNameOf(placement.field),
                        frameOf(placement.container));
    }
  }
  for (const auto& button : ringcore::layout::kButtons) {
    containers.insert(ringcore::layout::ObjectNameOf(button.button), frameOf(Container::Frame1));
  }
  containers.insert(ringcore::layout::ObjectNameOf(ringcore::layout::FocusControl::Picture1),
                    frameOf(Container::Frame1));
  return containers;
}

// The C ABI's numbers that page.js encodes its questions and decodes the engine's answers
// with; the focus reasons by the names page.js gives them.
QJsonObject Abi() {
  namespace web = ringcore::web;
  using ringcore::FocusReason;
  using ringcore::OwnSelection;
  QJsonObject abi;
  abi.insert("enter_key_code", ringcore::kEnterKeyCode);
  abi.insert("no_key_action", static_cast<int>(ringcore::KeyAction::None));
  abi.insert("focus_button", web::kFocusButton);
  abi.insert("focus_none", web::kFocusNone & web::kFocusMask);
  abi.insert("focus_mask", web::kFocusMask);
  abi.insert("focus_bits", web::kFocusBits);
  abi.insert("max_input_units", web::kMaxInputUnits);
  abi.insert("select_group", web::kSelectGroup);
  abi.insert("own_selection_shift", web::kOwnSelectionShift);
  abi.insert("batch_chunk_bytes", web::kBatchChunkBytes);
  abi.insert("no_field", web::kNoField);
  abi.insert("own_selection", QJsonObject{{"keep", static_cast<int>(OwnSelection::Keep)},
                                          {"select_all", static_cast<int>(OwnSelection::SelectAll)},
                                          {"collapse", static_cast<int>(OwnSelection::Collapse)}});
  abi.insert("focus_reasons", QJsonObject{{"tab", static_cast<int>(FocusReason::Tab)},
                                          {"backtab", static_cast<int>(FocusReason::Backtab)},
                                          {"mouse", static_cast<int>(FocusReason::Mouse)},
                                          {"window", static_cast<int>(FocusReason::ActiveWindow)},
                                          {"popup", static_cast<int>(FocusReason::Popup)},
                                          {"other", static_cast<int>(FocusReason::Other)}});
  return abi;
}

}  // namespace

// The file's "page" is data.js's as it stands; "product" names the page in every language
// for its manifest.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  const QCoreApplication app(argc, argv);
  QJsonObject languages;
  QJsonObject products;
  for (const ringcore::texts::Language language : ringcore::texts::kLanguages) {
    if (!ringcore::texts::UseLanguage(language)) {
      std::fprintf(stderr, "write_page_data: no catalogue %s\n",
                   qPrintable(ringcore::texts::CatalogueOf(language)));
      return 1;
    }
    languages.insert(ringcore::texts::CodeOf(language), Texts());
    products.insert(ringcore::texts::CodeOf(language), ringcore::texts::ProductName());
  }
  QJsonObject page = ringcore::layout::DescribeWindow();
  page.insert("fields", Fields(page["fields"]));
  page.insert("image", RectOf(ToPixels(ringcore::layout::kImage1)));
  page.insert("banner", RectOf(ToPixels(ringcore::layout::kLabel2)));
  page.insert("containers", Containers());
  page.insert("abi", Abi());
  page.insert("languages", languages);
  if (!ringcore::layout::WriteJsonFile(QJsonObject{{"page", page}, {"product", products}},
                                       argv[1])) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
