#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/batch_problem.h"
#include "calc/batch_table.h"

namespace ringcore::web {

// A column as the page's table shows it: one of the output's columns other than a Number
// column, whose numbers go with the field's text column instead.
struct ViewColumn {
  std::string name;
  std::int32_t field;                 // a FieldRef value, kNoField for none
  std::size_t text;                   // the output column of its texts
  std::optional<std::size_t> number;  // the output column of its numbers, when not its own
};

struct ViewCell {
  std::string text;  // UTF-8
  std::optional<double> number;
};

struct ViewRow {
  std::size_t row;  // the record's number in the input, the header being 1
  std::vector<ViewCell> cells;
};

// A table of cores as the page works it: a BatchTable fed piece by piece, and what it has
// written since the page last took it: the download's bytes, the rows as the view's cells
// and the problems. Each cell's number is the engine's: the output's number for a result
// and the advice, else the cell as the engine reads a typed number (ReadStrict), so that
// the view may filter on a given field or a column of the file's own too.
class WebBatch {
 public:
  // A fresh table, whatever the last one left.
  void Start();
  void Feed(std::string_view bytes);
  void Finish();

  std::string& Input() { return m_input; }
  const std::vector<ViewColumn>& Columns() const { return m_columns; }
  std::vector<ViewRow>& Rows() { return m_rows; }
  std::string& Output() { return m_output; }
  std::vector<BatchProblem>& Problems() { return m_problems; }

 private:
  void TakeColumns(const std::vector<BatchColumn>& columns);
  void TakeRow(const BatchRow& row);

  std::unique_ptr<BatchTable> m_table;
  std::string m_input;
  std::vector<ViewColumn> m_columns;
  std::vector<ViewRow> m_rows;
  std::string m_output;
  std::vector<BatchProblem> m_problems;
};

}  // namespace ringcore::web
