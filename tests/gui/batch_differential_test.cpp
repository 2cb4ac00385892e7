#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "calc/batch_table.h"
#include "gui_suite.h"
#include "model/field_map.h"
#include "recording_sink.h"
#include "started_window.h"
#include "worked_example.h"

using ringcore::BatchColumnKind;
using ringcore::BatchRow;
using ringcore::BatchTable;
using ringcore::FieldRef;
using ringcore::kGivenFields;
using ringcore::test_support::ModalWatcher;
using ringcore::test_support::Press;
using ringcore::test_support::RecordingSink;
using ringcore::test_support::StartedWindow;
using ringcore::test_support::Type;

namespace {

// The random rows: enough that every kind of cell meets every other, few enough that a
// fresh window for each stays within the suite's time under wine.
constexpr int kRandomRows = 2000;
constexpr std::uint64_t kSeed = 2027;

// A small generator of its own, so that the rows are the same on every platform.
class Rows {
 public:
  std::uint64_t Next() {
    m_state += 0x9E3779B97F4A7C15u;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }

 private:
  std::uint64_t m_state = kSeed;
};

// A cell of a given field: mostly a plausible number, sometimes empty (the default stays),
// sometimes what a person may type by mistake. Texts a window can take by typing: no
// control characters, nothing beyond the Basic Multilingual Plane.
std::string RandomCell(Rows& rows, FieldRef field) {
  static const std::vector<std::string> kOdd = {
      "", "0", "-5", "2.5", "1e3", "abc", " 7 ", ".5", "1,5", "\xE9\x93\x81", "1.2.3", "+4", "00"};
  if (rows.Below(8) == 0) {
    return kOdd[static_cast<std::size_t>(rows.Below(static_cast<int>(kOdd.size())))];
  }
  switch (field) {
    case FieldRef::OD:
      return std::to_string(10 + rows.Below(400));
    case FieldRef::ID:
    case FieldRef::HT:
      return std::to_string(1 + rows.Below(200));
    case FieldRef::VIN:
      return std::vector<std::string>{"220", "230", "110", ""}[rows.Below(4)];
    case FieldRef::F:
      return std::vector<std::string>{"50", "60", ""}[rows.Below(3)];
    case FieldRef::B:
      return std::vector<std::string>{"1.5", "1.74", "0", ""}[rows.Below(4)];
    case FieldRef::I0:
      return std::to_string(rows.Below(300));
    case FieldRef::NT:
      return std::vector<std::string>{"24", "10", ""}[rows.Below(3)];
    default:
      return std::vector<std::string>{"", "1.66", "3"}[rows.Below(3)];
  }
}

// A CSV cell as a spreadsheet writes it.
std::string Quoted(const std::string& cell) {
  if (cell.find_first_of(",\"") == std::string::npos) {
    return cell;
  }
  std::string out = "\"";
  for (const char c : cell) {
    out += c == '"' ? std::string("\"\"") : std::string(1, c);
  }
  return out + "\"";
}

struct TableRow {
  std::vector<std::string> cells;  // kGivenFields order
};

// What the batch gives for the rows, each as the output's cells.
std::vector<BatchRow> RunBatch(const std::vector<TableRow>& rows,
                               std::vector<ringcore::BatchColumn>& columns) {
  std::string csv;
  for (const FieldRef field : kGivenFields) {
    csv += std::string(csv.empty() ? "" : ",") + std::string(ringcore::EntryOf(field).symbol);
  }
  csv += "\r\n";
  for (const TableRow& row : rows) {
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
      csv += (i > 0 ? "," : "") + Quoted(row.cells[i]);
    }
    csv += "\r\n";
  }
  std::vector<BatchRow> results;
  BatchTable table({{},
                    [&columns](const std::vector<ringcore::BatchColumn>& c) { columns = c; },
                    [&results](const BatchRow& row) { results.push_back(row); },
                    {}});
  table.Feed(csv);
  table.Finish();
  return results;
}

// Types each given, non-empty cell into its field as a person does (a click, Ctrl+A, the
// text), in field order, then Enter in I0.
void TypeRow(StartedWindow& w, const TableRow& row) {
  for (std::size_t i = 0; i < kGivenFields.size(); ++i) {
    if (row.cells[i].empty()) {
      continue;
    }
    QTest::mouseClick(w.Edit(kGivenFields[i]), Qt::LeftButton);
    Press(Qt::Key_A, Qt::ControlModifier);
    // QtTest names keys by ASCII; any other character comes as a key event with its text,
    // as an input method commits it.
    for (const QChar c : QString::fromStdString(row.cells[i])) {
      if (c.unicode() < 0x80) {
        Type(QString(c));
      } else {
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                            QString(c), Qt::NoModifier);
      }
    }
  }
  QTest::mouseClick(w.Edit(FieldRef::I0), Qt::LeftButton);
  Press(Qt::Key_Return);
}

// The window's fields, and the advice's figure unless null, against the batch's row; empty
// when they agree, else what differs first.
QString Difference(const StartedWindow& w, const std::vector<ringcore::BatchColumn>& columns,
                   const BatchRow& row, const QString* advice) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const QString batch = QString::fromStdString(row.cells[i].text);
    if (columns[i].kind == BatchColumnKind::Text && w.Text(columns[i].field) != batch) {
      return QString("%1: window \"%2\", batch \"%3\"")
          .arg(QString::fromStdString(columns[i].name), w.Text(columns[i].field), batch);
    }
    if (columns[i].kind == BatchColumnKind::Advice && advice != nullptr && *advice != batch) {
      return QString("advice: window \"%1\", batch \"%2\"").arg(*advice, batch);
    }
  }
  return {};
}

}  // namespace

class BatchDifferentialTest : public QObject {
  Q_OBJECT

 private slots:
  // The README's worked example, its advice box closed with OK as a person closes it.
  void WorkedExampleIsTheWindows() {
    TableRow row;
    for (const FieldRef field : kGivenFields) {
      std::string cell;
      for (const auto& [typed, text] : ringcore::test_support::kWorkedCore) {
        if (typed == field) {
          cell = QString::fromStdU16String(std::u16string(text)).toStdString();
        }
      }
      if (field == ringcore::test_support::kWorkedTarget.first) {
        cell = "50";
      }
      row.cells.push_back(cell);
    }
    std::vector<ringcore::BatchColumn> columns;
    const std::vector<BatchRow> batch = RunBatch({row}, columns);
    QCOMPARE(batch.size(), std::size_t{1});

    StartedWindow w;
    QVERIFY(w.Activate());
    QString shown;
    ModalWatcher watcher([&shown](QMessageBox& box) { shown = box.text(); });
    TypeRow(w, row);
    QCOMPARE(watcher.Seen(), 1);
    QCOMPARE(Difference(w, columns, batch[0], nullptr), QString());
    QCOMPARE(w.Text(FieldRef::N1), QString("749TS"));
    const std::string figure = batch[0].cells[columns.size() - 2].text;
    QCOMPARE(figure, std::string("5.892"));
    QVERIFY2(shown.contains(QString::fromStdString(figure)), qPrintable(shown));
  }

  // Random rows with a fixed seed, each typed into a window of its own.
  void RandomRowsAreTheWindows() {
    Rows random;
    std::vector<TableRow> rows(kRandomRows);
    for (TableRow& row : rows) {
      for (const FieldRef field : kGivenFields) {
        row.cells.push_back(RandomCell(random, field));
      }
    }
    std::vector<ringcore::BatchColumn> columns;
    const std::vector<BatchRow> batch = RunBatch(rows, columns);
    QCOMPARE(batch.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      QVERIFY2(!batch[i].problem, qPrintable(QString("row %1").arg(i + 2)));
      RecordingSink sink;
      StartedWindow w({{}, &sink});
      QVERIFY(w.Activate());
      TypeRow(w, rows[i]);
      const QString advice =
          sink.messages.empty() ? QString() : QString::fromStdString(sink.messages.back().figure);
      const QString difference = Difference(w, columns, batch[i], &advice);
      QVERIFY2(difference.isEmpty(), qPrintable(QString("row %1: %2").arg(i + 2).arg(difference)));
    }
  }
};

std::unique_ptr<QObject> ringcore::test_support::CreateSuite() {
  return std::make_unique<BatchDifferentialTest>();
}

#include "batch_differential_test.moc"
