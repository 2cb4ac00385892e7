// Writes what the page needs of the window beyond the facts file (tests/facts/): the
// icon's and the banner's places, each field's presentation and its FieldRef value (the
// C ABI's field number), the frame each control is in, the advice box's wording with the
// figure left open as "{figure}", its OK button as Qt words it, the accessible names and
// the page's own texts, in every language.
// A host tool of the web build: the page is drawn from this and the facts, never from the
// C++ sources.
//
// Usage: write_page_data FILE

#include <cstdio>
#include <string_view>

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QString>

#include "calc/advice_message.h"
#include "layout/field_presentation.h"
#include "layout/object_names.h"
#include "layout/window_geometry.h"
#include "model/field_map.h"
#include "texts/language.h"
#include "texts/texts.h"

namespace {

using ringcore::layout::ToPixels;

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QJsonObject RectOf(QRect rect) {
  return QJsonObject{
      {"x", rect.x()}, {"y", rect.y()}, {"width", rect.width()}, {"height", rect.height()}};
}

QString CssColour(const std::optional<ringcore::layout::Rgb>& rgb) {
  if (!rgb) {
    return QString();
  }
  return QStringLiteral("rgb(%1,%2,%3)").arg(rgb->red).arg(rgb->green).arg(rgb->blue);
}

QJsonObject Fields() {
  QJsonObject fields;
  for (const ringcore::FieldEntry& entry : ringcore::FieldMap()) {
    const ringcore::layout::Presentation presentation = ringcore::layout::PresentationOf(entry.ref);
    fields.insert(
        Utf8(entry.symbol),
        QJsonObject{{"index", static_cast<int>(entry.ref)},
                    {"visible", entry.visible},
                    {"color", CssColour(presentation.text)},
                    {"background", CssColour(presentation.background)},
                    {"align", presentation.alignment == ringcore::layout::Alignment::Center
                                  ? QStringLiteral("center")
                                  : QStringLiteral("left")}});
  }
  return fields;
}

QJsonObject Texts() {
  const ringcore::EngineMessage advice{ringcore::MessageId::CoreMaterialAdvice, "{figure}"};
  return QJsonObject{
      {"product", ringcore::texts::ProductName()},
      {"icon_name", ringcore::texts::IconName()},
      {"drawing_name", ringcore::texts::DrawingName()},
      {"drawing_description", ringcore::texts::DrawingDescription()},
      {"advice_title", ringcore::texts::MessageTitle(advice)},
      {"advice_text", ringcore::texts::MessageText(advice)},
      {"ok", QCoreApplication::translate("QPlatformTheme", "OK")},
      {"switch_label", ringcore::texts::OtherLanguageLink()},
      {"closed", ringcore::texts::PageEnded()},
      {"close_name", ringcore::texts::CloseBoxName()},
      {"noscript", ringcore::texts::NoScript()},
      {"opened_as_file", ringcore::texts::OpenedAsFile()},
      {"start_failed", ringcore::texts::StartFailed()},
      {"result_item",
       ringcore::texts::ResultItem(QStringLiteral("{caption}"), QStringLiteral("{text}"))},
      {"result_separator", ringcore::texts::ResultSeparator()},
  };
}

// The frame each control of a frame is a child of, by object name, as the window parents
// them: the page's frames hold their controls, so that a reader finds each field in its
// group.
QJsonObject Containers() {
  using ringcore::layout::Container;
  const auto frameOf = [](Container container) {
    return Utf8(ringcore::layout::kFrames[static_cast<std::size_t>(container) - 1].objectName);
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
      std::fprintf(stderr, "write_page_data: no catalogue %s\n",
                   qPrintable(ringcore::texts::CatalogueOf(language)));
      return 1;
    }
    languages.insert(ringcore::texts::CodeOf(language), Texts());
  }
  const QJsonObject data{
      {"image", RectOf(ToPixels(ringcore::layout::kImage1))},
      {"banner", RectOf(ToPixels(ringcore::layout::kLabel2))},
      {"fields", Fields()},
      {"containers", Containers()},
      {"focus_button", 100},
      {"languages", languages},
  };
  QFile out(QString::fromLocal8Bit(argv[1]));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      out.write(QJsonDocument(data).toJson(QJsonDocument::Indented)) < 0 || !out.flush()) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
