#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "gui_suite.h"
#include "model/field_map.h"
#include "started_window.h"

using ringcore::FieldRef;
using ringcore::test_support::Press;
using ringcore::test_support::StartedWindow;
using ringcore::test_support::Type;
using enum ringcore::FieldRef;

Q_DECLARE_METATYPE(ringcore::FieldRef)

namespace {

// LE from the largest finite double as OD, (0 + 1.7976931348623157e308) × 0.157 rounded to
// a double (2.8223782217338355e307), written with all its 308 digits and two decimals.
constexpr char kLargestLe[] =
    "282237822173383548814997362306713478762528187595081119873474472792476288352483796650"
    "382147793456626400184220771086980991568596938741750144386283549300289053237303714527"
    "152156075656064767465860739620936992316571800333992004405921286642268478599861273458"
    "39175164252304506296704835496573852504422581711618965504.00";

// Pastes as a person would: the text on the clipboard, Ctrl+V in the field.
void Paste(QLineEdit* edit, const QString& text) {
  QApplication::clipboard()->setText(text);
  QTest::mouseClick(edit, Qt::LeftButton);
  Press(Qt::Key_A, Qt::ControlModifier);
  Press(Qt::Key_V, Qt::ControlModifier);
}

// No field, shown or hidden, holds the text of an infinite or undefined value, and every
// control shows exactly what the field set stores.
void VerifyConsistent(StartedWindow& w) {
  for (const ringcore::FieldEntry& entry : ringcore::FieldMap()) {
    const QString text = QString::fromStdU16String(w.Fields().GetText(entry.ref));
    if (entry.pattern) {
      QVERIFY2(!text.contains("inf", Qt::CaseInsensitive), entry.symbol.data());
      QVERIFY2(!text.contains("nan", Qt::CaseInsensitive), entry.symbol.data());
    }
  }
  QVERIFY(w.ShowsFieldTexts());
}

}  // namespace

class HostileInputTest : public QObject {
  Q_OBJECT

 private slots:
  void PastedTextIsKeptAndReadByTheRules_data() {
    QTest::addColumn<FieldRef>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("le");  // LE after the paste, OD being the pasted field
    QTest::newRow("full-width digits") << OD << QString("１００") << "0.00CM";
    // Beyond the range of a double: read as the largest finite double of its sign.
    const QString largestLe = kLargestLe;
    QTest::newRow("huge") << OD << "1E999" << largestLe + "CM";
    QTest::newRow("huge negative") << OD << "-1E999"
                                   << "-" + largestLe + "CM";
    QTest::newRow("underflow") << OD << "1E-400"
                               << "0.00CM";
    QTest::newRow("negative zero") << OD << "-0"
                                   << "0.00CM";
    QTest::newRow("control characters") << OD
                                        << QString(
                                               "1\x01"
                                               "2\x7f")
                                        << "0.16CM";
    QTest::newRow("lone surrogate") << OD << QString(QChar(0xD800)) + "5"
                                    << "0.00CM";
    QTest::newRow("emoji") << OD << QString::fromUtf8("\U0001F600100") << "0.00CM";
    QTest::newRow("number then emoji") << OD << QString::fromUtf8("100\U0001F600") << "15.70CM";
  }

  void PastedTextIsKeptAndReadByTheRules() {
    QFETCH(FieldRef, field);
    QFETCH(QString, text);
    QFETCH(QString, le);
    StartedWindow w;
    QVERIFY(w.Activate());
    QLineEdit* edit = w.Edit(field);
    Paste(edit, text);
    QCOMPARE(edit->text(), text);
    QCOMPARE(w.Text(LE), le);
    VerifyConsistent(w);
  }

  // A megabyte pasted into OD or PU, then typing behind it: every keystroke re-reads the
  // whole text, so each must stay linear (timed by the benchmarks, not here).
  void MegabytePasteThenTyping_data() {
    QTest::addColumn<FieldRef>("field");
    QTest::newRow("OD") << OD;
    QTest::newRow("PU") << PU;
  }

  void MegabytePasteThenTyping() {
    QFETCH(FieldRef, field);
    StartedWindow w;
    QVERIFY(w.Activate());
    const QString big(1 << 20, QChar('7'));
    QLineEdit* edit = w.Edit(field);
    Paste(edit, big);
    QCOMPARE(edit->text().size(), big.size());
    Press(Qt::Key_End);
    Type("123abc");
    QCOMPARE(edit->text().size(), big.size() + 6);
    QCOMPARE(w.Fields().GetText(OD).size() + w.Fields().GetText(PU).size(),
             std::size_t(big.size() + 6 + (field == OD ? 4 : 0)));
    QTest::mouseClick(w.Edit(ID), Qt::LeftButton);
    Type("60");
    VerifyConsistent(w);
  }

  void HugeInputsThroughTheWholeSequence() {
    StartedWindow w;
    QVERIFY(w.Activate());
    for (const auto& [field, text] :
         {std::pair{OD, "1E308"}, {ID, "-1E308"}, {HT, "1E308"}, {I0, "1E999"}}) {
      Paste(w.Edit(field), text);
    }
    ringcore::test_support::ModalWatcher watcher([](QMessageBox&) {});
    QTest::mouseClick(w.Edit(I0), Qt::LeftButton);
    Press(Qt::Key_Return);
    QVERIFY(w.Activate());
    QTest::mouseClick(w.Edit(PU), Qt::LeftButton);
    Press(Qt::Key_Return);
    QTest::mouseClick(w.Edit(NT), Qt::LeftButton);
    Type("0");
    Press(Qt::Key_Return);
    VerifyConsistent(w);
    QVERIFY(w.Window().isVisible());
  }
};

std::unique_ptr<QObject> ringcore::test_support::CreateSuite() {
  return std::make_unique<HostileInputTest>();
}

#include "hostile_input_test.moc"
