#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include "ui/application_setup.h"
#include "window_fixture.h"

using ringcore::testing::FocusName;
using ringcore::testing::ModalWatcher;
using ringcore::testing::Press;
using ringcore::testing::StartedWindow;
using ringcore::testing::Type;

namespace {

constexpr const char* kMainFields[] = {"Text1_0", "Text1_1", "Text1_2", "Text1_3",
                                       "Text1_4", "Text1_5", "Text1_6", "Text1_7",
                                       "Text1_8", "Text1_9", "Text1_10"};

// OD 100, ID 60, HT 40 walked in with Enter, then I0 50, the focus left in I0.
void TypeWorkedExample() {
  QTest::mouseClick(QApplication::activeWindow()->findChild<QLineEdit*>("Text1_0"), Qt::LeftButton);
  Type("100");
  Press(Qt::Key_Return);
  Type("60");
  Press(Qt::Key_Return);
  Type("40");
  QTest::mouseClick(QApplication::activeWindow()->findChild<QLineEdit*>("Text1_9"), Qt::LeftButton);
  Type("50");
}

QStringList TabWalk(Qt::Key key, int steps) {
  QStringList names;
  for (int i = 0; i < steps; ++i) {
    Press(key);
    names << FocusName();
  }
  return names;
}

}  // namespace

class Form1Test : public QObject {
  Q_OBJECT

 private slots:
  void StartsWithDefaultsAndFocusInI0() {
    StartedWindow w;
    QCOMPARE(FocusName(), QString("Text1_9"));
    QCOMPARE(w.window->windowTitle(), QString("欢迎您使用Zanmiro--环形变压器铁芯参数程序"));
    QCOMPARE(w.window->size(), QSize(620, 503));
    QVERIFY(!w.Button("Command1")->isEnabled());
    QVERIFY(!w.Button("Command2")->isEnabled());
    QVERIFY(w.Button("Command3")->isEnabled());
    for (const char* name : {"Text1_3", "Text1_4", "Text1_5", "Text1_14", "Text2_0", "Text2_2"}) {
      QCOMPARE(w.Text(name), QString());
    }
    QCOMPARE(w.Text("Text1_6"), QString("220"));
    QCOMPARE(w.Text("Text2_1"), QString("1.66"));
    for (const char* name : {"Text1_10", "Text1_12", "Text1_13", "Text1_14"}) {
      QVERIFY(!w.Edit(name)->isEnabled());
    }
  }

  void EnterWalksUpByIndexAndSelectsMainTexts() {
    StartedWindow w;
    QTest::mouseClick(w.Edit("Text1_0"), Qt::LeftButton);
    Type("100");
    const QStringList expected = {"Text1_1", "Text1_2", "Text1_3", "Text1_4", "Text1_5",
                                  "Text1_6", "Text1_7", "Text1_8", "Text1_9"};
    for (const QString& next : expected) {
      Press(Qt::Key_Return);
      QCOMPARE(FocusName(), next);
      for (const char* name : kMainFields) {
        QCOMPARE(w.Edit(name)->selectedText(), w.Text(name));
      }
    }
    QCOMPARE(w.Text("Text1_10"), QString());  // Enter in B ran no calculation
  }

  void ShiftEnterAndKeypadEnterAdvanceAlike() {
    StartedWindow w;
    QTest::mouseClick(w.Edit("Text1_0"), Qt::LeftButton);
    Press(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(FocusName(), QString("Text1_1"));
    Press(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(FocusName(), QString("Text1_2"));
  }

  void EnterInI0DoesNothingBeforeCalculateIsEnabled() {
    StartedWindow w;
    Press(Qt::Key_Return);
    QCOMPARE(FocusName(), QString("Text1_9"));
    QCOMPARE(w.Text("Text1_10"), QString());
    QCOMPARE(w.Text("Text1_3"), QString());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }

  void EnterInI0RunsTheWholeSequence() {
    StartedWindow w;
    TypeWorkedExample();
    QVERIFY(w.Button("Command1")->isEnabled());
    QString prompt;
    QString title;
    QString okText;
    bool modal = false;
    bool information = false;
    ModalWatcher watcher([&](QMessageBox& box) {
      prompt = box.text();
      title = box.windowTitle();
      okText = box.button(QMessageBox::Ok)->text();
      modal = box.isModal() && box.windowModality() == Qt::ApplicationModal;
      information = box.icon() == QMessageBox::Information;
      QCOMPARE(box.buttons().size(), 1);
      QVERIFY(!w.window->isEnabled() || QApplication::activeModalWidget() == &box);
    });
    Press(Qt::Key_Return);
    w.Reactivate();
    QCOMPARE(watcher.Seen(), 1);
    QCOMPARE(prompt,
             QString("在当前的初级空载电流指标情形下您需要选取铁损小于5.892W/Kg 的铁芯材料"));
    QCOMPARE(title, QString("环形铁芯材质判断"));
    QCOMPARE(okText, QString("确定"));
    QVERIFY(modal);
    QVERIFY(information);
    QCOMPARE(FocusName(), QString("Command1"));
    QCOMPARE(w.Text("Text1_10"), QString("749TS"));
    QCOMPARE(w.Text("Text2_1"), QString("5.892"));
    QCOMPARE(w.Text("Text1_12"), QString("7.049V"));
    QCOMPARE(w.Text("Text1_13"), QString("1326.354A"));
    QCOMPARE(w.Text("Text2_0"), QString("9.457"));
    QVERIFY(w.Button("Command2")->isEnabled());

    // Enter on the focused Calculate button presses nothing: no box, nothing changes.
    Press(Qt::Key_Return);
    QTest::qWait(50);
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    // Back into I0 and Enter again: VT and IT unchanged, so step 4's PFE stays.
    ModalWatcher again([](QMessageBox&) {});
    QTest::mouseClick(w.Edit("Text1_9"), Qt::LeftButton);
    Press(Qt::Key_Return);
    w.Reactivate();
    QCOMPARE(again.Seen(), 1);
    QCOMPARE(w.Text("Text2_0"), QString("9.456"));
  }

  void EnterInPuComputesNoLoadCurrent() {
    StartedWindow w;
    TypeWorkedExample();
    ModalWatcher watcher([](QMessageBox&) {});
    Press(Qt::Key_Return);
    w.Reactivate();
    QTest::mouseClick(w.Edit("Text2_1"), Qt::LeftButton);
    Press(Qt::Key_Return);
    QCOMPARE(FocusName(), QString("Text2_1"));
    QCOMPARE(w.Text("Text1_9"), QString("50.002"));
    QCOMPARE(w.Text("Text2_0"), QString("9.457"));
  }

  void EnterInNtUpdatesTestCoilAtOnce() {
    StartedWindow w;
    QTest::mouseClick(w.Edit("Text1_11"), Qt::LeftButton);
    Press(Qt::Key_Return);
    QCOMPARE(FocusName(), QString("Text1_11"));
    QCOMPARE(w.Text("Text1_12"), QString());  // N1 empty: no voltage
    QCOMPARE(w.Text("Text1_13"), QString("0.000A"));
  }

  void EnterInPfeOrPmaxDoesNothing() {
    StartedWindow w;
    TypeWorkedExample();
    for (const char* name : {"Text2_0", "Text2_2"}) {
      QTest::mouseClick(w.Edit(name), Qt::LeftButton);
      Press(Qt::Key_Return);
      Press(Qt::Key_Escape);
      QCOMPARE(FocusName(), QString(name));
    }
    QTest::qWait(20);
    QCOMPARE(w.Text("Text1_10"), QString());  // Calculate was not pressed
    QVERIFY(w.window->isVisible());           // Esc closed nothing
  }

  void NtKeepsItsTextUnselectedOnTab() {
    StartedWindow w;
    QTest::mouseClick(w.Edit("Text1_0"), Qt::LeftButton);
    Type("100");
    Press(Qt::Key_Tab);  // OD -> NT
    QCOMPARE(FocusName(), QString("Text1_11"));
    QVERIFY(!w.Edit("Text1_11")->hasSelectedText());
    QCOMPARE(w.Edit("Text1_0")->selectedText(), QString("100"));
  }

  void ClickKeepsTheSelectionSoTypingReplaces() {
    StartedWindow w;
    QTest::mouseClick(w.Edit("Text1_6"), Qt::LeftButton, {}, QPoint(5, 9));
    QCOMPARE(w.Edit("Text1_6")->selectedText(), QString("220"));
    Type("110");
    QCOMPARE(w.Text("Text1_6"), QString("110"));
    QCOMPARE(w.fields.GetText(ringcore::FieldRef::VIN), u"110");
  }

  void TypingIntoDerivedFieldsShowsTheComputedText() {
    StartedWindow w;
    TypeWorkedExample();
    for (const char* name : {"Text1_3", "Text1_4", "Text1_5"}) {
      const QString computed = w.Text(name);
      QTest::mouseClick(w.Edit(name), Qt::LeftButton);
      Press(Qt::Key_End);
      Type("9");
      QCOMPARE(w.Text(name), computed);
    }
  }

  void TabCycleFollowsTheTable() {
    StartedWindow w;
    const QStringList before = {"Text1_8",  "Text1_7", "Text1_6",  "Text1_5",  "Text1_4", "Text1_3",
                                "Text1_2",  "Text1_1", "Text1_0",  "Text1_11", "Text2_0", "Text2_1",
                                "Command3", "Text2_2", "Picture1", "Text1_9"};
    QCOMPARE(TabWalk(Qt::Key_Tab, int(before.size())), before);

    TypeWorkedExample();
    QTest::mouseClick(w.Button("Command1"), Qt::LeftButton);
    QVERIFY(w.Button("Command2")->isEnabled());
    QTest::mouseClick(w.Edit("Text1_9"), Qt::LeftButton);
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
    StartedWindow w;
    for (const char* name : {"Text1_10", "Text1_12", "Text1_13", "Text1_14"}) {
      QTest::mouseClick(w.Edit(name), Qt::LeftButton);
      QCOMPARE(FocusName(), QString("Text1_9"));
    }
  }

  void CalculateButtonRunsCalculateAndEnablesPrint() {
    StartedWindow w;
    TypeWorkedExample();
    QTest::mouseClick(w.Button("Command1"), Qt::LeftButton);
    QCOMPARE(w.Text("Text1_10"), QString("749TS"));
    QCOMPARE(w.Text("Text1_12"), QString("7.049V"));
    QCOMPARE(w.Text("Text1_13"), QString("1326.354A"));
    QVERIFY(w.Button("Command2")->isEnabled());
  }

  void PrintRendersTheWindowToThePrinter() {
    QTemporaryDir dir;
    const QString path = dir.filePath("window.pdf");
    StartedWindow w(ringcore::ui::WindowPrinter([&path](QString&) {
      auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(path);
      return printer;
    }));
    TypeWorkedExample();
    QTest::mouseClick(w.Button("Command1"), Qt::LeftButton);
    QTest::mouseClick(w.Button("Command2"), Qt::LeftButton);
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(pdf.size() > 10000);
    QCOMPARE(w.Text("Text1_10"), QString("749TS"));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }

  void PrintFailureIsReportedAndChangesNothing() {
    StartedWindow w(ringcore::ui::WindowPrinter([](QString& whyNot) {
      whyNot = "系统中没有默认打印机。";
      return std::unique_ptr<QPrinter>();
    }));
    TypeWorkedExample();
    QTest::mouseClick(w.Button("Command1"), Qt::LeftButton);
    const QString n1 = w.Text("Text1_10");
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ModalWatcher watcher([&](QMessageBox& box) {
      text = box.text();
      icon = box.icon();
    });
    QTest::mouseClick(w.Button("Command2"), Qt::LeftButton);
    w.Reactivate();
    QCOMPARE(watcher.Seen(), 1);
    QCOMPARE(text, QString("打印失败：系统中没有默认打印机。"));
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(w.Text("Text1_10"), n1);
    QVERIFY(w.window->isVisible());
  }

  void ControlsCarryTheirCaptionsForScreenReaders() {
    StartedWindow w;
    QCOMPARE(w.Edit("Text1_0")->accessibleName(), QString("铁芯外径OD(mm)"));
    QCOMPARE(w.Edit("Text2_1")->accessibleName(), QString("单位铁损（W）"));
    QCOMPARE(w.window->findChild<QLabel*>("Label1_17")->text(), QString("最小匝长(mm)"));
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(w.Button("Command1"));
    QCOMPARE(button->text(QAccessible::Name), QString("计算"));
    QVERIFY(!w.window->findChild<QWidget*>("Picture1")->accessibleDescription().isEmpty());
  }

  void CaptionsAndTextsFitTheirControls() {
    StartedWindow w;
    for (QLabel* label : w.window->findChildren<QLabel*>()) {
      if (label->objectName().startsWith("Label1_")) {
        const QFontMetrics metrics(label->font());
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width(),
                 qPrintable(label->objectName()));
        QVERIFY2(metrics.height() <= label->height() + 1, qPrintable(label->objectName()));
      }
    }
    TypeWorkedExample();
    QTest::mouseClick(w.Button("Command1"), Qt::LeftButton);
    for (QLineEdit* edit : w.window->findChildren<QLineEdit*>()) {
      const QFontMetrics metrics(edit->font());
      QVERIFY2(metrics.horizontalAdvance(edit->text()) < edit->width() - 4,
               qPrintable(edit->objectName()));
    }
  }

  void ClosingWhileTheAdviceBoxIsOpenEndsCleanly() {
    StartedWindow w;
    TypeWorkedExample();
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, &closer, [&] {
      if (QApplication::activeModalWidget() != nullptr) {
        closer.stop();
        w.window->close();  // as the window system would
      }
    });
    closer.start();
    Press(Qt::Key_Return);
    QVERIFY(!w.window->isVisible());
    QCOMPARE(w.Text("Text1_10"), QString("749TS"));
  }
};

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  ringcore::ui::SetUpApplication(app);
  Form1Test test;
  return QTest::qExec(&test, argc, argv);
}

#include "form1_test.moc"
