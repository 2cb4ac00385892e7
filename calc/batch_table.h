#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/batch_problem.h"
#include "calc/batch_row.h"
#include "model/csv_reader.h"
#include "model/field_ref.h"

namespace ringcore {

enum class BatchColumnKind : std::uint8_t {
  Passed,  // an input column the batch does not know, as it came
  Text,    // a visible field's text, as the window shows it (units included)
  Number,  // a result field's number, as a spreadsheet reads it: the window's digits without
           // the unit; empty when the text is no number
  Advice,  // the advice box's figure, W/kg; empty if the row showed none
  Error,   // a bad row's problem code (ProblemCode); empty for a good row
};

struct BatchColumn {
  BatchColumnKind kind;
  std::string name;           // the output's header cell
  FieldRef field{};           // Text and Number
  std::size_t inputColumn{};  // Passed: the input's column, counted from 0
};

// An output cell, and for the Number and Advice columns the number it holds.
struct BatchCell {
  std::string text;
  std::optional<double> number;
};

// A row as the output holds it, cell by cell in Columns() order.
struct BatchRow {
  std::size_t row;  // the record's number in the input, the header being 1
  std::vector<BatchCell> cells;
  std::optional<BatchProblem> problem;
};

struct BatchSummary {
  std::size_t rows = 0;              // rows run or marked bad; empty lines are not rows
  std::size_t badRows = 0;           // rows marked bad
  std::optional<BatchProblem> stop;  // the header's problem, when no row was run
};

// A table of cores in, every figure out: a CSV read in chunks of any size, each row run as
// RunRow runs it, and a CSV written row by row. Memory stays flat in the number of rows.
//
// The header names the given fields by symbol (kGivenFields), ASCII letters in any case,
// blanks around them ignored. A column named by another field's symbol or by an output
// column (LE, N1_value, ADVICE, ERROR, ...) is dropped: the batch writes those afresh. Every
// other column is passed through. The output: the passed columns in input order; then for
// every visible field in field order a column named by its symbol with the field's text,
// and, for a field the system writes (one with a pattern), SYMBOL_value with its number;
// then ADVICE; then ERROR. The delimiter, and the byte order mark, are the input's. A
// semicolon file is a decimal-comma spreadsheet's: the given cells' commas are typed as
// points, and the Number and Advice cells are written with a decimal comma.
//
// A bad row (see BatchProblemId) is written with its passed cells, empty results and its
// problem's code in ERROR, and the rows after it are run.
class BatchTable {
 public:
  struct Handlers {
    // The output's bytes, record by record; may be empty when only the cells are wanted.
    std::function<void(std::string_view bytes)> output;
    // The output's columns, once the header has been read.
    std::function<void(const std::vector<BatchColumn>& columns)> columns;
    // Every row, bad rows included.
    std::function<void(const BatchRow& row)> row;
    // Every problem, as it is found: a bad row's, or the header's that stops the table.
    std::function<void(const BatchProblem& problem)> problem;
  };

  explicit BatchTable(Handlers handlers);
  BatchTable(const BatchTable&) = delete;
  BatchTable& operator=(const BatchTable&) = delete;

  void Feed(std::string_view bytes);
  // The end of the input. A table whose input held no header stops with NoHeader.
  BatchSummary Finish();

  const std::vector<BatchColumn>& Columns() const { return m_columns; }

 private:
  void TakeRecord(const CsvRecord& record);
  void TakeHeader(const CsvRecord& record);
  void TakeRow(const CsvRecord& record);
  std::optional<BatchProblem> CheckRow(const CsvRecord& record);
  void FillCells(const CsvRecord& record, bool bad);
  void Stop(const BatchProblem& problem);
  void Report(const BatchProblem& problem);
  void WriteRecord();

  Handlers m_handlers;
  CsvReader m_reader;
  bool m_headerRead = false;
  std::size_t m_inputColumns = 0;
  std::array<std::optional<std::size_t>, kFieldCount> m_givenColumn;
  std::vector<BatchColumn> m_columns;
  BatchSummary m_summary;
  // Reused from row to row.
  std::array<std::u16string, kFieldCount> m_givenTexts;
  RowResult m_result;
  BatchRow m_row;
  std::string m_utf8;
  std::string m_bytes;
};

}  // namespace ringcore
