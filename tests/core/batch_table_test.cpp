#include "calc/batch_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/engine.h"
#include "calc/key_rules.h"
#include "printable.h"
#include "recording_sink.h"

namespace ringcore {
namespace {

using test_support::Printable;

struct TableRun {
  std::string output;
  std::vector<BatchProblem> problems;
  std::vector<BatchRow> rows;
  std::vector<BatchColumn> columns;
  BatchSummary summary;
};

// The table fed in chunks of `chunk` bytes (0: whole).
TableRun RunTable(std::string_view input, std::size_t chunk = 0) {
  TableRun run;
  BatchTable table({
      [&run](std::string_view bytes) { run.output += bytes; },
      [&run](const std::vector<BatchColumn>& columns) { run.columns = columns; },
      [&run](const BatchRow& row) { run.rows.push_back(row); },
      [&run](const BatchProblem& problem) { run.problems.push_back(problem); },
  });
  if (chunk == 0) {
    table.Feed(input);
  } else {
    for (std::size_t i = 0; i < input.size(); i += chunk) {
      table.Feed(input.substr(i, chunk));
    }
  }
  run.summary = table.Finish();
  return run;
}

std::string Cell(const TableRun& run, std::size_t row, std::string_view column) {
  for (std::size_t i = 0; i < run.columns.size(); ++i) {
    if (run.columns[i].name == column) {
      return run.rows.at(row).cells.at(i).text;
    }
  }
  ADD_FAILURE() << "no column " << column;
  return {};
}

constexpr std::string_view kHeader =
    "OD,ID,HT,LE,LE_value,AE,AE_value,G,G_value,VIN,F,B,I0,I0_value,N1,N1_value,NT,VT,"
    "VT_value,IT,IT_value,LMIN,LMIN_value,PFE,PFE_value,PU,PU_value,PMAX,PMAX_value,ADVICE,"
    "ERROR\r\n";

// The worked example: its ten results and the advice, each with its number.
TEST(BatchTableTest, WorkedExample) {
  const TableRun run = RunTable("OD,ID,HT,I0\n100,60,40,50\n");
  EXPECT_EQ(run.output, std::string(kHeader) +
                            "100,60,40,25.12CM,25.12,7.60CM^2,7.60,1.605KG,1.605,220,50,1.74,50,50,"
                            "749TS,749,24,7.049V,7.049,1326.354A,1326.354,120.0,120.0,9.457,9.457,"
                            "5.892,5.892,498.5 W,498.5,5.892,\r\n");
  EXPECT_TRUE(run.problems.empty());
  EXPECT_EQ(run.summary.rows, 1u);
  EXPECT_EQ(run.summary.badRows, 0u);
  ASSERT_EQ(run.rows.size(), 1u);
  EXPECT_EQ(run.rows[0].row, 2u);
  EXPECT_EQ(run.rows[0].cells[4].number, 25.12);
}

// A row is what the window shows after the same keystrokes and Enter in I0: including the
// rows where the window's own rules leave fields as they were.
TEST(BatchTableTest, RowIsTheWindowsTyping) {
  const std::vector<std::vector<std::pair<FieldRef, std::u16string_view>>> rows = {
      {{FieldRef::OD, u"100"}, {FieldRef::ID, u"60"}, {FieldRef::HT, u"40"}},
      {{FieldRef::VIN, u"220"}},  // typed over its own default: Calculate is enabled
      {{FieldRef::PU, u"3"}},     // a Text2 field: Calculate stays disabled, Enter does nothing
      {{FieldRef::OD, u"1e3"}, {FieldRef::B, u"x"}, {FieldRef::I0, u" 7 "}, {FieldRef::NT, u"0"}},
  };
  for (const auto& row : rows) {
    Engine engine;
    test_support::RecordingSink sink;
    GivenTexts given{};
    for (const auto& [ref, text] : row) {
      given[IndexOf(ref)] = text;
      for (std::size_t n = 1; n <= text.size(); ++n) {
        engine.Fields().SetText(ref, text.substr(0, n));
      }
    }
    RunKeyAction(RespondToKey(engine.Fields(), FieldRef::I0, kEnterKeyCode).action, engine.Fields(),
                 sink);
    RowResult result;
    RunRow(given, result);
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      EXPECT_EQ(result.texts[i], engine.Fields().GetText(static_cast<FieldRef>(i)));
    }
    EXPECT_EQ(result.advice, sink.messages.empty() ? "" : sink.messages.back().figure);
  }
  RowResult result;
  GivenTexts given{};
  given[IndexOf(FieldRef::PU)] = u"3";
  RunRow(given, result);
  EXPECT_EQ(result.texts[IndexOf(FieldRef::N1)], u"");
  EXPECT_EQ(result.advice, "");
}

// The output is the same bytes however the input is cut.
TEST(BatchTableTest, ChunksDoNotMatter) {
  const std::string input =
      "\xEF\xBB\xBFPart,\"OD\",ID,HT,I0,Note\r\n"
      "A1,100,60,40,50,\"a, \"\"quoted\"\"\r\nnote\"\r\n"
      "A2,120,70,50,80,\xE9\x93\x81\xE8\x8A\xAF\r\n";
  const TableRun whole = RunTable(input);
  ASSERT_EQ(whole.summary.rows, 2u);
  EXPECT_EQ(whole.output.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(Cell(whole, 0, "Note"), "a, \"quoted\"\r\nnote");
  for (std::size_t chunk = 1; chunk <= 7; ++chunk) {
    EXPECT_EQ(RunTable(input, chunk).output, whole.output) << chunk;
  }
}

TEST(BatchTableTest, HeaderRules) {
  // Any case, blanks around; the passed columns first, in order; result columns dropped.
  TableRun run =
      RunTable(" od ,Id,ht\t,Part,LE,n1_VALUE,Advice,error,i0\n100,60,40,A,x,y,z,w,50\n");
  ASSERT_TRUE(run.problems.empty());
  EXPECT_EQ(run.columns[0].name, "Part");
  EXPECT_EQ(run.columns[1].name, "OD");
  EXPECT_EQ(Cell(run, 0, "N1"), "749TS");
  EXPECT_EQ(Cell(run, 0, "ADVICE"), "5.892");
  // Running the output again gives it again.
  const std::string output = run.output;
  EXPECT_EQ(RunTable(output).output, output);

  struct Stop {
    std::string_view input;
    BatchProblem problem;
  };
  for (const Stop& c : {
           Stop{"", {BatchProblemId::NoHeader, 0, 0, true}},
           Stop{"\r\n\n", {BatchProblemId::NoHeader, 0, 0, true}},
           Stop{"Part,LE\nA,1\n", {BatchProblemId::NoFieldColumn, 1, 0, true}},
           Stop{"OD,ID,od\n1,2,3\n", {BatchProblemId::DuplicateField, 1, 3, true}},
           Stop{"OD,\"ID\n", {BatchProblemId::UnterminatedQuote, 1, 2, true}},
           Stop{"OD,I\xFF\n", {BatchProblemId::InvalidUtf8, 1, 2, true}},
       }) {
    run = RunTable(c.input);
    EXPECT_EQ(run.problems, std::vector<BatchProblem>{c.problem}) << Printable(c.input);
    EXPECT_EQ(run.summary.stop, c.problem);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(run.rows.empty());
  }
  std::string wide = "OD";
  for (std::size_t i = 0; i < kMaxBatchColumns; ++i) {
    wide += ",x";
  }
  EXPECT_EQ(RunTable(wide + "\n").summary.stop,
            (BatchProblem{BatchProblemId::TooManyColumns, 1, kMaxBatchColumns + 1, true}));
}

// Every bad row is reported, written with its passed cells and its code, and the rows
// around it still run.
TEST(BatchTableTest, BadRows) {
  const std::string longCell(kMaxBatchCellBytes + 1, '7');
  const std::string input =
      "Part,OD,ID,HT,I0\n"
      "good1,100,60,40,50\n"
      "few,100,60\n"
      "many,100,60,40,50,9\n"
      "quote,1\"00,60,40,50\n"
      "utf8,100,6\xC0\xAF,40,50\n"
      "long,100,60,40," +
      longCell +
      "\n"
      "tab,100,\t60,40,50\n"
      "\n"
      "good2,100,60,40,50\n"
      "open,\"100,60,40,50\n";
  const TableRun run = RunTable(input);
  const std::vector<BatchProblem> expected = {
      {BatchProblemId::TooFewCells, 3, 4, false},
      {BatchProblemId::TooManyCells, 4, 6, false},
      {BatchProblemId::MalformedQuote, 5, 2, false},
      {BatchProblemId::InvalidUtf8, 6, 3, false},
      {BatchProblemId::CellTooLong, 7, 5, false},
      {BatchProblemId::ControlCharacter, 8, 3, false},
      {BatchProblemId::UnterminatedQuote, 11, 2, false},
  };
  EXPECT_EQ(run.problems, expected);
  EXPECT_EQ(run.summary.rows, 9u);
  EXPECT_EQ(run.summary.badRows, 7u);
  EXPECT_FALSE(run.summary.stop);
  ASSERT_EQ(run.rows.size(), 9u);
  EXPECT_EQ(Cell(run, 0, "N1"), "749TS");
  EXPECT_EQ(Cell(run, 7, "N1"), "749TS");
  EXPECT_EQ(run.rows[7].row, 10u);
  for (std::size_t i = 1; i < 7; ++i) {
    EXPECT_EQ(Cell(run, i, "ERROR"), ProblemCode(expected[i - 1].id));
    EXPECT_EQ(Cell(run, i, "N1"), "");
    EXPECT_EQ(Cell(run, i, "OD"), "");
  }
  EXPECT_EQ(Cell(run, 1, "Part"), "few");
  EXPECT_EQ(Cell(run, 8, "ERROR"), "unterminated-quote");
}

// A semicolon file is a decimal-comma spreadsheet's: commas typed as points, numbers
// written with commas; the texts stay the window's.
TEST(BatchTableTest, SemicolonFile) {
  const TableRun run = RunTable("OD;ID;HT;B;I0;Note\n100;60;40;1,74;50;\"a;b\"\n");
  ASSERT_TRUE(run.problems.empty());
  EXPECT_EQ(Cell(run, 0, "B"), "1.74");
  EXPECT_EQ(Cell(run, 0, "LE"), "25.12CM");
  EXPECT_EQ(Cell(run, 0, "LE_value"), "25,12");
  EXPECT_EQ(Cell(run, 0, "ADVICE"), "5,892");
  EXPECT_NE(run.output.find("\"a;b\";100;60;40;25.12CM;25,12;"), std::string::npos)
      << Printable(std::string_view(run.output), 400);
}

}  // namespace
}  // namespace ringcore
