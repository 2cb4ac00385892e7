#include <initializer_list>
#include <memory>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRawFont>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

#include "gui_suite.h"
#include "layout/object_names.h"
#include "model/field_map.h"
#include "started_window.h"

using ringcore::Button;
using ringcore::FieldRef;
using ringcore::layout::ObjectNameOf;
using ringcore::test_support::FocusName;
using ringcore::test_support::ModalWatcher;
using ringcore::test_support::Press;
using ringcore::test_support::StartedWindow;
using ringcore::test_support::Type;
using enum ringcore::FieldRef;

Q_DECLARE_METATYPE(ringcore::FieldRef)

namespace {

// What a test has done in the window before its keys.
enum class Before { Start, WorkedExample, EnterSequence };

QStringList NamesOf(std::initializer_list<FieldRef> fields) {
  QStringList names;
  for (const FieldRef field : fields) {
    names << ObjectNameOf(field);
  }
  return names;
}

// Text1[0] to Text1[10]: the fields whose texts every GotFocus of a Text1 field selects.
constexpr FieldRef kSelectedFields[] = {OD, ID, HT, LE, AE, G, VIN, F, B, I0, N1};

QStringList TabWalk(Qt::Key key, int steps) {
  QStringList names;
  for (int i = 0; i < steps; ++i) {
    Press(key);
    names << FocusName();
  }
  return names;
}

// How many of the image's pixels have the colour.
int PixelsOf(const QImage& image, QColor colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      count += image.pixelColor(x, y) == colour ? 1 : 0;
    }
  }
  return count;
}

// The tallest column of ink inside the field's frame, in device pixels, with the field
// rendered at `scale` device pixels to the pixel. Ink is what stands out from the field's
// background as its text does.
int TallestInkColumn(QLineEdit& edit, qreal scale) {
  QImage image(edit.size() * scale, QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  edit.render(&image);
  const QColor base = edit.palette().color(QPalette::Base);
  const auto isInk = [&base](QColor colour) {
    return std::abs(colour.red() - base.red()) + std::abs(colour.green() - base.green()) +
               std::abs(colour.blue() - base.blue()) >
           300;
  };
  const int frame = qCeil(3 * scale);
  int tallest = 0;
  for (int x = frame; x < image.width() - frame; ++x) {
    int run = 0;
    for (int y = 0; y < image.height(); ++y) {
      run = isInk(image.pixelColor(x, y)) ? run + 1 : 0;
      tallest = std::max(tallest, run);
    }
  }
  return tallest;
}

// Whether the field paints a text cursor: a column of ink about as tall as the text line,
// which no digit or letter of the field's face is.
bool ShowsTextCursor(QLineEdit& edit, qreal scale) {
  // The frame clips the cursor by a pixel or two; the tallest digit stroke is about half
  // the line.
  const double line = QFontMetricsF(edit.font()).height() * scale;
  return TallestInkColumn(edit, scale) >= 0.75 * line;
}

// A printer that writes a PDF file, counting the pages it is asked for.
ringcore::ui::WindowPrinter PdfPrinter(const QString& path, int* jobs = nullptr) {
  return ringcore::ui::WindowPrinter([path, jobs](QString&) {
    if (jobs != nullptr) {
      ++*jobs;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return printer;
  });
}

}  // namespace

Q_DECLARE_METATYPE(Before)

class Form1Test : public QObject {
  Q_OBJECT

 private:
  StartedWindow& W() { return *m_window; }

  // A program of its own for a test that replaces a service; stops the test when its
  // window does not become active.
  bool Restart(ringcore::ui::ProgramServices services) {
    m_window.reset();
    m_window = std::make_unique<StartedWindow>(std::move(services));
    return m_window->Activate();
  }

  // The shown fields with their texts, in field order.
  QList<std::pair<FieldRef, QString>> ShownTexts() {
    QList<std::pair<FieldRef, QString>> texts;
    for (const ringcore::FieldEntry& entry : ringcore::FieldMap()) {
      if (entry.visible) {
        texts.append({entry.ref, W().Text(entry.ref)});
      }
    }
    return texts;
  }

  // The object names of the fields whose texts differ from `before` (ShownTexts).
  QStringList ChangedFields(const QList<std::pair<FieldRef, QString>>& before) {
    QStringList names;
    for (const auto& [field, text] : before) {
      if (W().Text(field) != text) {
        names << ObjectNameOf(field);
      }
    }
    return names;
  }

  // The Enter sequence run from I0, its advice box closed with OK.
  bool RunEnterSequence() {
    ModalWatcher watcher([](QMessageBox&) {});
    QTest::mouseClick(W().Edit(I0), Qt::LeftButton);
    Press(Qt::Key_Return);
    return watcher.Seen() == 1 && W().Activate();
  }

  std::unique_ptr<StartedWindow> m_window;

 private slots:
  void init() {
    m_window = std::make_unique<StartedWindow>();
    QVERIFY(m_window->Activate());
  }

  void cleanup() { m_window.reset(); }

  void StartsWithDefaultsAndFocusInI0() {
    QCOMPARE(FocusName(), QString("Text1_9"));
    QCOMPARE(W().Window().windowTitle(), QString("欢迎您使用Zanmiro--环形变压器铁芯参数程序"));
    QCOMPARE(W().Window().size(), QSize(620, 503));
    QVERIFY(!W().Button(Button::Calculate)->isEnabled());
    QVERIFY(!W().Button(Button::Print)->isEnabled());
    QVERIFY(W().Button(Button::End)->isEnabled());
    for (const FieldRef field : {LE, AE, G, LMIN, PFE, PMAX}) {
      QCOMPARE(W().Text(field), QString());
    }
    QCOMPARE(W().Text(VIN), QString("220"));
    QCOMPARE(W().Text(PU), QString("1.66"));
    for (const FieldRef field : {N1, VT, IT, LMIN}) {
      QVERIFY(!W().Edit(field)->isEnabled());
    }
    QVERIFY(W().ShowsFieldTexts());
  }

  void EnterWalksUpByIndexAndSelectsMainTexts() {
    QTest::mouseClick(W().Edit(OD), Qt::LeftButton);
    Type("100");
    const QStringList expected = {"Text1_1", "Text1_2", "Text1_3", "Text1_4", "Text1_5",
                                  "Text1_6", "Text1_7", "Text1_8", "Text1_9"};
    for (const QString& next : expected) {
      Press(Qt::Key_Return);
      QCOMPARE(FocusName(), next);
      for (const FieldRef field : kSelectedFields) {
        QCOMPARE(W().Edit(field)->selectedText(), W().Text(field));
      }
    }
    QCOMPARE(W().Text(N1), QString());  // Enter in B ran no calculation
  }

  // The one check of numbers through the window: the worked example, end to end.
  void EnterInI0RunsTheWholeSequence() {
    W().TypeWorkedExample();
    QVERIFY(W().Button(Button::Calculate)->isEnabled());
    QString prompt;
    QString title;
    QString okText;
    QString focusWhileOpen;
    bool modal = false;
    bool information = false;
    ModalWatcher watcher([&](QMessageBox& box) {
      prompt = box.text();
      title = box.windowTitle();
      okText = box.button(QMessageBox::Ok)->text();
      modal = box.isModal() && box.windowModality() == Qt::ApplicationModal;
      information = box.icon() == QMessageBox::Information;
      focusWhileOpen = W().Window().focusWidget()->objectName();
      QCOMPARE(box.buttons().size(), 1);
    });
    Press(Qt::Key_Return);
    QVERIFY(W().Activate());
    QCOMPARE(watcher.Seen(), 1);
    QCOMPARE(prompt,
             QString("在当前的初级空载电流指标情形下您需要选取铁损小于5.892W/Kg 的铁芯材料"));
    QCOMPARE(title, QString("环形铁芯材质判断"));
    QCOMPARE(okText, QString("确定"));
    QVERIFY(modal);
    QVERIFY(information);
    QCOMPARE(focusWhileOpen, QString("Command1"));  // the focus moved before the box opened
    QCOMPARE(FocusName(), QString("Command1"));
    QCOMPARE(W().Text(N1), QString("749TS"));
    QCOMPARE(W().Text(PU), QString("5.892"));
    QCOMPARE(W().Text(VT), QString("7.049V"));
    QCOMPARE(W().Text(IT), QString("1326.354A"));
    QCOMPARE(W().Text(PFE), QString("9.457"));
    QVERIFY(W().Button(Button::Print)->isEnabled());

    // Back into I0 and Enter again: VT and IT keep their texts, so the total core loss
    // written from the allowable loss stays.
    QVERIFY(RunEnterSequence());
    QCOMPARE(W().Text(PFE), QString("9.456"));
  }

  // What keys in a field do, as a person sees it: where the focus goes and which texts
  // change. None of them presses a button (no button is the window's default or cancel
  // button) or opens a box. Enter in I0 waits for Calculate; Enter in NT does not, and
  // the IT it writes runs RecomputeCore, which fills the derived fields.
  void KeysInAFieldActByTheField_data() {
    QTest::addColumn<Before>("before");
    QTest::addColumn<FieldRef>("field");  // clicked into first
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("changed");  // the fields whose texts change, in order
    QTest::newRow("Shift+Enter in OD advances")
        << Before::Start << OD << QKeySequence(Qt::ShiftModifier | Qt::Key_Return)
        << ObjectNameOf(ID) << QStringList();
    QTest::newRow("keypad Enter in ID advances")
        << Before::Start << ID << QKeySequence(Qt::KeypadModifier | Qt::Key_Enter)
        << ObjectNameOf(HT) << QStringList();
    QTest::newRow("Enter in I0 before Calculate is enabled")
        << Before::Start << I0 << QKeySequence(Qt::Key_Return) << ObjectNameOf(I0) << QStringList();
    QTest::newRow("Enter in NT at start")
        << Before::Start << NT << QKeySequence(Qt::Key_Return) << ObjectNameOf(NT)
        << NamesOf({LE, AE, G, IT, LMIN, PFE, PMAX});
    QTest::newRow("Enter in PU after the Enter sequence")
        << Before::EnterSequence << PU << QKeySequence(Qt::Key_Return) << ObjectNameOf(PU)
        << NamesOf({I0});
    for (const FieldRef field : {PFE, PMAX, OD}) {
      const std::string_view symbol = ringcore::EntryOf(field).symbol;
      QTest::newRow(qPrintable(QString("Esc, Enter in %1").arg(QLatin1String(symbol))))
          << Before::WorkedExample << field << QKeySequence(Qt::Key_Escape, Qt::Key_Return)
          << (field == OD ? ObjectNameOf(ID) : ObjectNameOf(field)) << QStringList();
    }
  }

  void KeysInAFieldActByTheField() {
    QFETCH(Before, before);
    QFETCH(FieldRef, field);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, focus);
    QFETCH(QStringList, changed);
    if (before != Before::Start) {
      W().TypeWorkedExample();
    }
    if (before == Before::EnterSequence) {
      QVERIFY(RunEnterSequence());
    }
    QTest::mouseClick(W().Edit(field), Qt::LeftButton);
    const auto texts = ShownTexts();
    QSignalSpy calculate(W().Button(Button::Calculate), &QPushButton::clicked);
    QSignalSpy print(W().Button(Button::Print), &QPushButton::clicked);
    QSignalSpy exit(W().Button(Button::End), &QPushButton::clicked);
    ModalWatcher watcher([](QMessageBox&) {});
    for (int i = 0; i < keys.count(); ++i) {
      Press(keys[i].key(), keys[i].keyboardModifiers());
    }
    QTest::qWait(20);  // time for a button click that a key would have queued
    QCOMPARE(FocusName(), focus);
    QCOMPARE(ChangedFields(texts), changed);
    QCOMPARE(calculate.count() + print.count() + exit.count(), 0);
    QCOMPARE(watcher.Seen(), 0);
    QVERIFY(W().Window().isVisible());
    QVERIFY(W().ShowsFieldTexts());
  }

  void FocusedButtonsTakeEnterAndSpace_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
  }

  void FocusedButtonsTakeEnterAndSpace() {
    QFETCH(int, key);
    const auto press = [key] {
      Press(Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    };
    QTemporaryDir dir;
    int jobs = 0;
    QVERIFY(Restart({PdfPrinter(dir.filePath("window.pdf"), &jobs)}));
    W().TypeWorkedExample();

    W().Button(Button::Calculate)->setFocus(Qt::TabFocusReason);
    press();
    QVERIFY(!W().Text(N1).isEmpty());  // Calculate ran
    QVERIFY(W().Button(Button::Print)->isEnabled());

    W().Button(Button::Print)->setFocus(Qt::TabFocusReason);
    press();
    QCOMPARE(jobs, 1);

    QSignalSpy exit(W().Button(Button::End), &QPushButton::clicked);
    W().Button(Button::End)->setFocus(Qt::TabFocusReason);
    press();
    QCOMPARE(exit.count(), 1);
  }

  void NtKeepsItsTextUnselectedOnTab() {
    QTest::mouseClick(W().Edit(OD), Qt::LeftButton);
    Type("100");
    Press(Qt::Key_Tab);  // OD -> NT
    QCOMPARE(FocusName(), QString("Text1_11"));
    QVERIFY(!W().Edit(NT)->hasSelectedText());
    QCOMPARE(W().Edit(OD)->selectedText(), QString("100"));
  }

  void ClickKeepsTheSelectionSoTypingReplaces() {
    QTest::mouseClick(W().Edit(VIN), Qt::LeftButton, {}, QPoint(5, 9));
    QCOMPARE(W().Edit(VIN)->selectedText(), QString("220"));
    Type("110");
    QCOMPARE(W().Text(VIN), QString("110"));
    QCOMPARE(W().Fields().GetText(VIN), u"110");
  }

  // Eleven fields hold a selection after any GotFocus of a Text1 field; only the focused
  // one paints it, on screen and so on paper.
  void OnlyTheFocusedFieldShowsItsSelection() {
    QTest::mouseClick(W().Edit(OD), Qt::LeftButton);
    Type("100");
    QTest::mouseClick(W().Edit(VIN), Qt::LeftButton);
    const QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    QVERIFY(PixelsOf(W().Edit(VIN)->grab().toImage(), highlight) > 0);
    for (const FieldRef field : {OD, F, B}) {
      QCOMPARE(W().Edit(field)->selectedText(), W().Text(field));
      QCOMPARE(PixelsOf(W().Edit(field)->grab().toImage(), highlight), 0);
    }

    // Reached again, a field shows its selection, and typing replaces its text.
    TabWalk(Qt::Key_Tab, 6);  // VIN, G, AE, LE, HT, ID, OD
    QCOMPARE(FocusName(), QString("Text1_0"));
    QVERIFY(PixelsOf(W().Edit(OD)->grab().toImage(), highlight) > 0);
    Type("90");
    QCOMPARE(W().Text(OD), QString("90"));
  }

  // Eleven fields hold a selection after any GotFocus, but only the focused field may show
  // where typing goes: after the worked example's Enter walk and after a Tab walk, no
  // other field paints a text cursor, at 1x or 2x.
  void OnlyTheFocusedFieldShowsATextCursor() {
    const auto unfocusedWithCursor = [this] {
      QStringList names;
      for (QLineEdit* edit : W().Window().findChildren<QLineEdit*>()) {
        for (const qreal scale : {1.0, 2.0}) {
          if (!edit->hasFocus() && ShowsTextCursor(*edit, scale)) {
            names << QString("%1 at %2x").arg(edit->objectName()).arg(scale);
          }
        }
      }
      return names;
    };
    QTest::mouseClick(W().Edit(OD), Qt::LeftButton);
    Type("100");
    Press(Qt::Key_Return);
    Type("60");
    Press(Qt::Key_Return);
    Type("40");
    Press(Qt::Key_Return);
    QCOMPARE(FocusName(), QString("Text1_3"));
    QCOMPARE(unfocusedWithCursor(), QStringList());

    TabWalk(Qt::Key_Tab, 6);  // LE, HT, ID, OD, NT, Calculate, PFE
    QCOMPARE(FocusName(), QString("Text2_0"));
    QCOMPARE(unfocusedWithCursor(), QStringList());

    // The check sees a cursor where there is one: in the focused field, with its text
    // not selected.
    QTest::mouseClick(W().Edit(OD), Qt::LeftButton);
    Press(Qt::Key_End);
    QVERIFY(ShowsTextCursor(*W().Edit(OD), 1.0));
    QVERIFY(ShowsTextCursor(*W().Edit(OD), 2.0));
  }

  // The window going to the back and coming to the front again, or the advice box
  // closing, leaves every selection in place.
  void SelectionsSurviveReactivation() {
    W().TypeWorkedExample();
    QTest::mouseClick(W().Edit(OD), Qt::LeftButton);
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(W().Activate());

    QCOMPARE(FocusName(), QString("Text1_0"));
    for (const FieldRef field : kSelectedFields) {
      QCOMPARE(W().Edit(field)->selectedText(), W().Text(field));
    }

    QVERIFY(RunEnterSequence());
    for (const FieldRef field : {OD, ID, HT, VIN, F, B}) {
      QCOMPARE(W().Edit(field)->selectedText(), W().Text(field));
    }
    QTest::mouseClick(W().Edit(HT), Qt::LeftButton);
    // The disabled N1 now holds a selection too, which is never seen, not even on paper.
    QCOMPARE(W().Edit(N1)->selectedText(), W().Text(N1));
    const QColor disabledHighlight =
        QApplication::palette().color(QPalette::Disabled, QPalette::Highlight);
    QCOMPARE(PixelsOf(W().Edit(N1)->grab().toImage(), disabledHighlight), 0);
    Type("50");
    QCOMPARE(W().Text(HT), QString("50"));
  }

  void TypingIntoDerivedFieldsShowsTheComputedText() {
    W().TypeWorkedExample();
    for (const FieldRef field : {LE, AE, G}) {
      const QString computed = W().Text(field);
      QTest::mouseClick(W().Edit(field), Qt::LeftButton);
      Press(Qt::Key_End);
      Type("9");
      QCOMPARE(W().Text(field), computed);
    }
  }

  void TabCycleFollowsTheTable() {
    const QStringList before = {"Text1_8",  "Text1_7", "Text1_6",  "Text1_5",  "Text1_4", "Text1_3",
                                "Text1_2",  "Text1_1", "Text1_0",  "Text1_11", "Text2_0", "Text2_1",
                                "Command3", "Text2_2", "Picture1", "Text1_9"};
    QCOMPARE(TabWalk(Qt::Key_Tab, int(before.size())), before);

    W().TypeWorkedExample();
    QTest::mouseClick(W().Button(Button::Calculate), Qt::LeftButton);
    QVERIFY(W().Button(Button::Print)->isEnabled());
    QTest::mouseClick(W().Edit(I0), Qt::LeftButton);
    const QStringList after = {"Text1_8",  "Text1_7",  "Text1_6", "Text1_5",  "Text1_4",
                               "Text1_3",  "Text1_2",  "Text1_1", "Text1_0",  "Text1_11",
                               "Command1", "Text2_0",  "Text2_1", "Command2", "Command3",
                               "Text2_2",  "Picture1", "Text1_9"};
    QCOMPARE(TabWalk(Qt::Key_Tab, int(after.size())), after);

    QStringList backwards = after;
    std::reverse(backwards.begin(), backwards.end());
    backwards.removeFirst();
    backwards << "Text1_9";
    QCOMPARE(TabWalk(Qt::Key_Backtab, int(backwards.size())), backwards);
  }

  void DisabledFieldsNeverTakeTheFocus() {
    for (const FieldRef field : {N1, VT, IT, LMIN}) {
      QTest::mouseClick(W().Edit(field), Qt::LeftButton);
      QCOMPARE(FocusName(), QString("Text1_9"));
    }
  }

  void CalculateButtonRunsCalculateAndEnablesPrint() {
    W().TypeWorkedExample();
    QTest::mouseClick(W().Button(Button::Calculate), Qt::LeftButton);
    for (const FieldRef field : {N1, VT, IT}) {
      QVERIFY(!W().Text(field).isEmpty());
    }
    QVERIFY(W().ShowsFieldTexts());
    QVERIFY(W().Button(Button::Print)->isEnabled());
  }

  void PrintRendersTheWindowToThePrinter() {
    QTemporaryDir dir;
    const QString path = dir.filePath("window.pdf");
    QVERIFY(Restart({PdfPrinter(path)}));
    W().TypeWorkedExample();
    QTest::mouseClick(W().Button(Button::Calculate), Qt::LeftButton);
    const QString n1 = W().Text(N1);
    QTest::mouseClick(W().Button(Button::Print), Qt::LeftButton);
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(pdf.size() > 10000);
    QCOMPARE(W().Text(N1), n1);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }

  void PrintFailureIsReportedAndChangesNothing() {
    QVERIFY(Restart({ringcore::ui::WindowPrinter([](QString& whyNot) {
      whyNot = "系统中没有默认打印机。";
      return std::unique_ptr<QPrinter>();
    })}));
    W().TypeWorkedExample();
    QTest::mouseClick(W().Button(Button::Calculate), Qt::LeftButton);
    const QString n1 = W().Text(N1);
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ModalWatcher watcher([&](QMessageBox& box) {
      text = box.text();
      icon = box.icon();
    });
    QTest::mouseClick(W().Button(Button::Print), Qt::LeftButton);
    QVERIFY(W().Activate());
    QCOMPARE(watcher.Seen(), 1);
    QCOMPARE(text, QString("打印失败：系统中没有默认打印机。"));
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(W().Text(N1), n1);
    QVERIFY(W().Window().isVisible());
  }

  void ControlsCarryTheirCaptionsForScreenReaders() {
    QCOMPARE(W().Edit(OD)->accessibleName(), QString("铁芯外径OD(mm)"));
    QCOMPARE(W().Edit(PU)->accessibleName(), QString("单位铁损（W）"));
    QCOMPARE(W().Window().findChild<QLabel*>("Label1_17")->text(), QString("最小匝长(mm)"));
    QAccessibleInterface* button =
        QAccessible::queryAccessibleInterface(W().Button(Button::Calculate));
    QCOMPARE(button->text(QAccessible::Name), QString("计算"));
    QVERIFY(!W().Window().findChild<QWidget*>("Picture1")->accessibleDescription().isEmpty());
  }

  // The program's own faces, whatever the system has installed: the layout is measured
  // with them.
  void TextsUseTheShippedFaces() {
    QCOMPARE(QFontInfo(W().Edit(OD)->font()).family(), QString("Zanmiro Sans Mono SC"));
    QCOMPARE(QFontInfo(W().Window().findChild<QLabel*>("Label1_4")->font()).family(),
             QString("Zanmiro Sans Mono SC"));
    QCOMPARE(QFontInfo(W().Window().findChild<QLabel*>("Label2")->font()).family(),
             QString("Zanmiro Song SC"));
    // Both count as faces for Latin text, so that Qt serves a caption's Latin and Han
    // characters from one font engine and loads no second one at start-up.
    for (const char* family : {"Zanmiro Sans Mono SC", "Zanmiro Song SC"}) {
      QVERIFY2(
          QFontDatabase::writingSystems(QString::fromLatin1(family)).contains(QFontDatabase::Latin),
          family);
    }
    // A character the program's texts lack (鑫) still has a face, from the system's.
    QVERIFY(!QRawFont::fromFont(W().Edit(OD)->font()).supportsCharacter(U'鑫'));
    QVERIFY(QFontMetrics(W().Edit(OD)->font()).inFontUcs4(U'鑫'));
  }

  void CaptionsAndTextsFitTheirControls() {
    const QList<QLabel*> labels = W().Window().findChildren<QLabel*>();
    QCOMPARE(std::count_if(labels.begin(), labels.end(),
                           [](QLabel* label) { return label->objectName().startsWith("Label1_"); }),
             18);
    for (QLabel* label : labels) {
      if (label->objectName().startsWith("Label1_")) {
        const QFontMetrics metrics(label->font());
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width(),
                 qPrintable(label->objectName()));
        QVERIFY2(metrics.height() <= label->height() + 1, qPrintable(label->objectName()));
      }
    }
    W().TypeWorkedExample();
    QTest::mouseClick(W().Button(Button::Calculate), Qt::LeftButton);
    for (QLineEdit* edit : W().Window().findChildren<QLineEdit*>()) {
      const QFontMetrics metrics(edit->font());
      QVERIFY2(metrics.horizontalAdvance(edit->text()) < edit->width() - 4,
               qPrintable(edit->objectName()));
    }
  }

#if defined(Q_OS_WIN)
  // The native frame: the normal caption with a close box only, fixed size, and no
  // task-bar button (an owned window without WS_EX_APPWINDOW, and no tool window,
  // whose caption is the small one).
  void NativeFrameIsAFixedDialogOutOfTheTaskbar() {
    const auto hwnd = reinterpret_cast<HWND>(W().Window().winId());
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    QVERIFY((style & WS_CAPTION) == WS_CAPTION);
    QVERIFY(style & WS_SYSMENU);
    QVERIFY(!(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)));
    QVERIFY(!(exStyle & (WS_EX_APPWINDOW | WS_EX_TOOLWINDOW)));
    QVERIFY(GetWindow(hwnd, GW_OWNER) != nullptr);
    RECT client{};
    QVERIFY(GetClientRect(hwnd, &client));
    const qreal ratio = W().Window().devicePixelRatioF();
    QCOMPARE(QSize(client.right - client.left, client.bottom - client.top),
             QSize(qRound(620 * ratio), qRound(503 * ratio)));
  }
#endif

  void ClosingWhileTheAdviceBoxIsOpenEndsCleanly() {
    W().TypeWorkedExample();
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, &closer, [&] {
      if (QApplication::activeModalWidget() != nullptr) {
        closer.stop();
        W().Window().close();  // as the window system would
      }
    });
    closer.start();
    Press(Qt::Key_Return);
    QVERIFY(!W().Window().isVisible());
    QVERIFY(!W().Text(N1).isEmpty());  // the sequence ran to its end on the closed window
  }
};

std::unique_ptr<QObject> ringcore::test_support::CreateSuite() {
  return std::make_unique<Form1Test>();
}

#include "form1_test.moc"
