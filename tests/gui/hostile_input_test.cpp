#include <limits>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "model/field_map.h"
#include "ui/application_setup.h"
#include "window_fixture.h"

using ringcore::testing::Press;
using ringcore::testing::StartedWindow;
using ringcore::testing::Type;

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

// Pastes as a person would: the text on the clipboard, Ctrl+V in the field.
void Paste(QLineEdit* edit, const QString& text) {
  QApplication::clipboard()->setText(text);
  QTest::mouseClick(edit, Qt::LeftButton);
  Press(Qt::Key_A, Qt::ControlModifier);
  Press(Qt::Key_V, Qt::ControlModifier);
}

// No field, shown or hidden, holds the text of an infinite or undefined value, and every
// control shows exactly what the field set stores.
void VerifyConsistent(const StartedWindow& w) {
  for (const ringcore::FieldEntry& entry : ringcore::FieldMap()) {
    const std::u16string& stored = w.fields.GetText(entry.ref);
    const QString text = QString::fromStdU16String(stored);
    if (entry.pattern) {
      QVERIFY2(!text.contains("inf", Qt::CaseInsensitive), entry.symbol.data());
      QVERIFY2(!text.contains("nan", Qt::CaseInsensitive), entry.symbol.data());
    }
    if (auto* edit = w.window->findChild<QLineEdit*>(
            QString("%1_%2")
                .arg(entry.control == ringcore::Control::Text1 ? "Text1" : "Text2")
                .arg(entry.element));
        edit != nullptr && entry.visible) {
      QCOMPARE(edit->text(), text);
    }
  }
}

}  // namespace

class HostileInputTest : public QObject {
  Q_OBJECT

 private slots:
  void PastedTextIsKeptAndReadByTheRules_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("le");  // LE after the paste, OD being the pasted field
    QTest::newRow("full-width digits") << "Text1_0" << QString("１００") << "0.00CM";
    // Beyond the range of a double: read as the largest finite double of its sign.
    const QString largestLe = QString::fromStdString(
        ringcore::FormatFixed(kLargest * 0.157, ringcore::Pattern::Hundredths));
    QTest::newRow("huge") << "Text1_0"
                          << "1E999" << largestLe + "CM";
    QTest::newRow("huge negative") << "Text1_0"
                                   << "-1E999"
                                   << "-" + largestLe + "CM";
    QTest::newRow("underflow") << "Text1_0"
                               << "1E-400"
                               << "0.00CM";
    QTest::newRow("negative zero") << "Text1_0"
                                   << "-0"
                                   << "0.00CM";
    QTest::newRow("control characters") << "Text1_0"
                                        << QString(
                                               "1\x01"
                                               "2\x7f")
                                        << "0.16CM";
    QTest::newRow("lone surrogate") << "Text1_0" << QString(QChar(0xD800)) + "5"
                                    << "0.00CM";
    QTest::newRow("emoji") << "Text1_0" << QString::fromUtf8("\U0001F600100") << "0.00CM";
    QTest::newRow("number then emoji")
        << "Text1_0" << QString::fromUtf8("100\U0001F600") << "15.70CM";
  }

  void PastedTextIsKeptAndReadByTheRules() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, le);
    StartedWindow w;
    QLineEdit* edit = w.Edit(field.toLatin1().constData());
    Paste(edit, text);
    QCOMPARE(edit->text(), text);
    QCOMPARE(w.Text("Text1_3"), le);
    VerifyConsistent(w);
  }

  // A megabyte pasted into OD or PU, then typing behind it: every keystroke re-reads the
  // whole text, so each must stay linear (timed by the benchmarks, not here).
  void MegabytePasteThenTyping_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("OD") << "Text1_0";
    QTest::newRow("PU") << "Text2_1";
  }

  void MegabytePasteThenTyping() {
    QFETCH(QString, field);
    StartedWindow w;
    const QString big(1 << 20, QChar('7'));
    QLineEdit* edit = w.Edit(field.toLatin1().constData());
    Paste(edit, big);
    QCOMPARE(edit->text().size(), big.size());
    Press(Qt::Key_End);
    Type("123abc");
    QCOMPARE(edit->text().size(), big.size() + 6);
    QCOMPARE(w.fields.GetText(ringcore::FieldRef::OD).size() +
                 w.fields.GetText(ringcore::FieldRef::PU).size(),
             std::size_t(big.size() + 6 + (field == "Text1_0" ? 4 : 0)));
    QTest::mouseClick(w.Edit("Text1_1"), Qt::LeftButton);
    Type("60");
    VerifyConsistent(w);
  }

  void HugeInputsThroughTheWholeSequence() {
    StartedWindow w;
    for (const auto& [name, text] : {std::pair{"Text1_0", "1E308"},
                                     {"Text1_1", "-1E308"},
                                     {"Text1_2", "1E308"},
                                     {"Text1_9", "1E999"}}) {
      Paste(w.Edit(name), text);
    }
    ringcore::testing::ModalWatcher watcher([](QMessageBox&) {});
    QTest::mouseClick(w.Edit("Text1_9"), Qt::LeftButton);
    Press(Qt::Key_Return);
    w.Reactivate();
    QTest::mouseClick(w.Edit("Text2_1"), Qt::LeftButton);
    Press(Qt::Key_Return);
    QTest::mouseClick(w.Edit("Text1_11"), Qt::LeftButton);
    Type("0");
    Press(Qt::Key_Return);
    VerifyConsistent(w);
    QVERIFY(w.window->isVisible());
  }
};

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  ringcore::ui::SetUpApplication(app);
  HostileInputTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "hostile_input_test.moc"
