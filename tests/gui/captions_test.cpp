#include <memory>

#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>

#include "gui_suite.h"
#include "model/field_map.h"
#include "started_window.h"
#include "texts/language.h"
#include "texts/texts.h"

using ringcore::FieldRef;
using ringcore::test_support::ModalWatcher;
using ringcore::test_support::Press;
using ringcore::test_support::StartedWindow;
using ringcore::texts::Language;

Q_DECLARE_METATYPE(ringcore::texts::Language)

namespace {

// Han, kana, CJK punctuation and full-width forms: what an English text must not hold,
// since a text left untranslated shows the Chinese source.
bool HasCjk(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
        (u >= 0xFF00 && u <= 0xFFEF)) {
      return true;
    }
  }
  return false;
}

// Every field's text after the worked example and its Enter in I0, with the advice box's
// text and title.
struct WorkedResults {
  QStringList fields;
  QString advice;
  QString adviceTitle;
};

WorkedResults RunWorkedExample() {
  StartedWindow w;
  WorkedResults results;
  if (!w.Activate()) {
    return results;
  }
  w.TypeWorkedExample();
  ModalWatcher watcher([&](QMessageBox& box) {
    results.advice = box.text();
    results.adviceTitle = box.windowTitle();
  });
  Press(Qt::Key_Return);
  for (const ringcore::FieldEntry& entry : ringcore::FieldMap()) {
    results.fields << QString::fromStdU16String(w.Fields().GetText(entry.ref));
  }
  return results;
}

}  // namespace

// The window in each language (the catalogue switched as --language switches it), its
// texts measured in the program's faces on the real widgets. The suite runs at 1x and at
// 2x (QT_SCALE_FACTOR), where the faces are rasterised at twice the size.
class CaptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { ringcore::texts::UseLanguage(Language::Chinese); }

  void EveryTextFitsItsControl_data() {
    QTest::addColumn<Language>("language");
    QTest::newRow("zh") << Language::Chinese;
    QTest::newRow("en") << Language::English;
  }

  void EveryTextFitsItsControl() {
    QFETCH(Language, language);
    QVERIFY(ringcore::texts::UseLanguage(language));
    StartedWindow w;
    QWidget& window = w.Window();
    int measured = 0;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
      if (label->text().isEmpty()) {
        continue;  // the icon
      }
      const QFontMetricsF metrics(label->font(), label);
      const QRectF inside = label->contentsRect();
      // A caption's line is its advance wide and its ink high: a 17 px label holds the
      // 12 px face, whose line with leading would be 17.4 px. The banner's lines wrap,
      // each a full line high.
      const QRectF needed =
          label->wordWrap()
              ? metrics.boundingRect(inside, Qt::TextWordWrap | label->alignment(), label->text())
              : QRectF(0, 0, metrics.horizontalAdvance(label->text()),
                       metrics.tightBoundingRect(label->text()).height());
      QVERIFY2(needed.width() <= inside.width() && needed.height() <= inside.height(),
               qPrintable(QString("%1 \"%2\" needs %3 x %4 px, has %5 x %6")
                              .arg(label->objectName(), label->text())
                              .arg(needed.width())
                              .arg(needed.height())
                              .arg(inside.width())
                              .arg(inside.height())));
      ++measured;
    }
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      const QRect inside =
          button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
      const qreal needed = QFontMetricsF(button->font(), button).horizontalAdvance(button->text());
      QVERIFY2(needed <= inside.width(), qPrintable(QString("%1 \"%2\" needs %3 px, has %4")
                                                        .arg(button->objectName(), button->text())
                                                        .arg(needed)
                                                        .arg(inside.width())));
      ++measured;
    }
    for (const QGroupBox* frame : window.findChildren<QGroupBox*>()) {
      const qreal needed = QFontMetricsF(frame->font(), frame).horizontalAdvance(frame->title());
      QVERIFY2(needed <= frame->width() / 2.0,
               qPrintable(QString("%1 \"%2\" needs %3 px of %4")
                              .arg(frame->objectName(), frame->title())
                              .arg(needed)
                              .arg(frame->width())));
      ++measured;
    }
    // 18 captions, the banner, 3 buttons, 2 frames.
    QCOMPARE(measured, 24);
  }

  // Every text of the English window, its boxes and its accessible names is translated.
  void EnglishLeavesNoTextUntranslated() {
    QVERIFY(ringcore::texts::UseLanguage(Language::English));
    StartedWindow w;
    QStringList texts{w.Window().windowTitle()};
    for (const QLabel* label : w.Window().findChildren<QLabel*>()) {
      texts << label->text() << label->accessibleName();
    }
    for (const QWidget* widget : w.Window().findChildren<QWidget*>()) {
      texts << widget->accessibleName() << widget->accessibleDescription();
    }
    for (const QPushButton* button : w.Window().findChildren<QPushButton*>()) {
      texts << button->text();
    }
    for (const QGroupBox* frame : w.Window().findChildren<QGroupBox*>()) {
      texts << frame->title();
    }
    const ringcore::EngineMessage advice{ringcore::MessageId::CoreMaterialAdvice, "5.892"};
    texts << ringcore::texts::MessageTitle(advice) << ringcore::texts::MessageText(advice)
          << ringcore::texts::PrintFailureTitle()
          << ringcore::texts::PrintFailureText(ringcore::texts::NoDefaultPrinter())
          << ringcore::texts::PrinterCannotStart("PDF") << ringcore::texts::PrintJobUnfinished()
          << ringcore::texts::CommandLineDescription() << ringcore::texts::VersionLine();
    for (const QString& text : texts) {
      QVERIFY2(!HasCjk(text), qPrintable(QString("untranslated: \"%1\"").arg(text)));
    }
  }

  // The language changes the words, never a figure: the worked example fills every field
  // alike, and the advice names the same number.
  void WorkedExampleGivesTheSameResultsInEnglish() {
    QVERIFY(ringcore::texts::UseLanguage(Language::Chinese));
    const WorkedResults chinese = RunWorkedExample();
    QVERIFY(ringcore::texts::UseLanguage(Language::English));
    const WorkedResults english = RunWorkedExample();
    QVERIFY(!chinese.fields.isEmpty());
    QCOMPARE(english.fields, chinese.fields);
    QVERIFY(chinese.advice.contains("5.892"));
    QVERIFY(english.advice.contains("5.892"));
    QCOMPARE(english.adviceTitle,
             ringcore::texts::MessageTitle({ringcore::MessageId::CoreMaterialAdvice, {}}));
    QVERIFY(english.advice != chinese.advice);
  }
};

std::unique_ptr<QObject> ringcore::test_support::CreateSuite() {
  return std::make_unique<CaptionsTest>();
}

#include "captions_test.moc"
