#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ringcore {

// What is wrong with a table. The batch words none of them: the command line words each in
// the chosen language (texts/), the page from its own texts; a bad row's ERROR cell holds
// the problem's code (ProblemCode).
enum class BatchProblemId : std::uint8_t {
  // The header's, which stop the table before any row is run.
  NoHeader,        // the input holds no record but empty lines
  NoFieldColumn,   // no header cell names a field the table may give
  DuplicateField,  // a field named twice (the column of the second)
  TooManyColumns,  // a header of more than kMaxBatchColumns cells
  // A record's, in the header or in a row.
  MalformedQuote,     // a quote inside an unquoted cell, or text after a closing quote
  UnterminatedQuote,  // the input ends inside a quoted cell (the column where it opened)
  InvalidUtf8,        // a cell that is not well-formed UTF-8
  CellTooLong,        // a cell of more than kMaxBatchCellBytes bytes
  // A row's.
  TooFewCells,       // fewer cells than the header (the column of the first missing one)
  TooManyCells,      // more cells than the header (the column of the first extra one)
  ControlCharacter,  // a field's cell with a character no one types into a field (tab, line
                     // break, other control characters)
};

inline constexpr BatchProblemId kLastBatchProblem = BatchProblemId::ControlCharacter;

struct BatchProblem {
  BatchProblemId id;
  std::size_t row;     // the record's number in the input, the header being 1; 0 for none
  std::size_t column;  // the cell's, counted from 1; 0 for the whole row
  bool stopsTable;     // a problem of the header: no row was run

  friend bool operator==(const BatchProblem&, const BatchProblem&) = default;
};

// The problem as a stable ASCII code, such as "malformed-quote", which the output's ERROR
// column holds and scripts may test.
std::string_view ProblemCode(BatchProblemId id);

// The largest cell, in bytes, and the most cells of a record the batch reads: enough for
// any catalogue, and what keeps its memory flat whatever the input.
inline constexpr std::size_t kMaxBatchCellBytes = 4096;
inline constexpr std::size_t kMaxBatchColumns = 1024;

}  // namespace ringcore
