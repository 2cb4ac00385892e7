// The page's C ABI over a table of cores (WebBatch), beside the window's (c_abi.cpp): the
// page hands a CSV file over in pieces of at most kBatchChunkBytes, and after each piece
// takes what the table finished: the view's rows, cell by cell (UTF-8 text, and a number
// or NaN), the download's bytes and the problems with their rows and columns. Rows, bytes
// and problems stay in the engine until the page takes them, so that the engine's memory
// is a piece's worth whatever the file's length.
//
// As in c_abi.cpp, no entry point reads or writes outside the table's own objects: an
// index out of range reads as an empty text, NaN, 0 or -1.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "web/abi_constants.h"
#include "web/web_batch.h"

#define RINGCORE_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

using ringcore::web::kBatchChunkBytes;
using ringcore::web::WebBatch;

WebBatch& TheBatch() {
  static WebBatch batch;
  return batch;
}

bool IsIndex(std::int32_t index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

const ringcore::web::ViewCell* CellAt(std::int32_t row, std::int32_t column) {
  auto& rows = TheBatch().Rows();
  if (!IsIndex(row, rows.size())) {
    return nullptr;
  }
  const auto& cells = rows[static_cast<std::size_t>(row)].cells;
  return IsIndex(column, cells.size()) ? &cells[static_cast<std::size_t>(column)] : nullptr;
}

std::int32_t Count(std::size_t size) {
  return static_cast<std::int32_t>(size);
}

}  // namespace

// A fresh table: the last one's rows, bytes and problems are dropped.
RINGCORE_EXPORT(ringcore_batch_start) void ringcore_batch_start() {
  TheBatch().Start();
}

// A buffer for `bytes` bytes of the file, which the page fills before ringcore_batch_feed;
// null for a negative length or one above kBatchChunkBytes.
RINGCORE_EXPORT(ringcore_batch_input) std::uint8_t* ringcore_batch_input(std::int32_t bytes) {
  if (bytes < 0 || bytes > kBatchChunkBytes) {
    return nullptr;
  }
  std::string& input = TheBatch().Input();
  input.assign(static_cast<std::size_t>(bytes), '\0');
  return reinterpret_cast<std::uint8_t*>(input.data());
}

// The file's next `bytes` bytes: the first of the input buffer.
RINGCORE_EXPORT(ringcore_batch_feed) void ringcore_batch_feed(std::int32_t bytes) {
  WebBatch& batch = TheBatch();
  if (bytes < 0 || static_cast<std::size_t>(bytes) > batch.Input().size()) {
    return;
  }
  batch.Feed(std::string_view(batch.Input().data(), static_cast<std::size_t>(bytes)));
}

// The file's end: its last record, and the problem of a file with no header.
RINGCORE_EXPORT(ringcore_batch_finish) void ringcore_batch_finish() {
  TheBatch().Finish();
}

// The view's columns, known once the header has been read (0 before).
RINGCORE_EXPORT(ringcore_batch_column_count) std::int32_t ringcore_batch_column_count() {
  return Count(TheBatch().Columns().size());
}

RINGCORE_EXPORT(ringcore_batch_column_name)
const char* ringcore_batch_column_name(std::int32_t column) {
  const auto& columns = TheBatch().Columns();
  return IsIndex(column, columns.size()) ? columns[static_cast<std::size_t>(column)].name.data()
                                         : "";
}

RINGCORE_EXPORT(ringcore_batch_column_name_bytes)
std::int32_t ringcore_batch_column_name_bytes(std::int32_t column) {
  const auto& columns = TheBatch().Columns();
  return IsIndex(column, columns.size())
             ? Count(columns[static_cast<std::size_t>(column)].name.size())
             : 0;
}

// The field whose texts the column shows, kNoField for none.
RINGCORE_EXPORT(ringcore_batch_column_field)
std::int32_t ringcore_batch_column_field(std::int32_t column) {
  const auto& columns = TheBatch().Columns();
  return IsIndex(column, columns.size()) ? columns[static_cast<std::size_t>(column)].field
                                         : ringcore::web::kNoField;
}

// The rows finished since the page last took them.
RINGCORE_EXPORT(ringcore_batch_row_count) std::int32_t ringcore_batch_row_count() {
  return Count(TheBatch().Rows().size());
}

// The row's record number in the file, the header being 1; -1 for no row.
RINGCORE_EXPORT(ringcore_batch_row_line) std::int32_t ringcore_batch_row_line(std::int32_t row) {
  const auto& rows = TheBatch().Rows();
  return IsIndex(row, rows.size()) ? Count(rows[static_cast<std::size_t>(row)].row) : -1;
}

RINGCORE_EXPORT(ringcore_batch_cell)
const char* ringcore_batch_cell(std::int32_t row, std::int32_t column) {
  const auto* cell = CellAt(row, column);
  return cell ? cell->text.data() : "";
}

RINGCORE_EXPORT(ringcore_batch_cell_bytes)
std::int32_t ringcore_batch_cell_bytes(std::int32_t row, std::int32_t column) {
  const auto* cell = CellAt(row, column);
  return cell ? Count(cell->text.size()) : 0;
}

// The cell's number, NaN where it holds none.
RINGCORE_EXPORT(ringcore_batch_number)
double ringcore_batch_number(std::int32_t row, std::int32_t column) {
  const auto* cell = CellAt(row, column);
  return cell && cell->number ? *cell->number : std::numeric_limits<double>::quiet_NaN();
}

RINGCORE_EXPORT(ringcore_batch_take_rows) void ringcore_batch_take_rows() {
  TheBatch().Rows().clear();
}

// The download's bytes written since the page last took them.
RINGCORE_EXPORT(ringcore_batch_output) const char* ringcore_batch_output() {
  return TheBatch().Output().data();
}

RINGCORE_EXPORT(ringcore_batch_output_bytes) std::int32_t ringcore_batch_output_bytes() {
  return Count(TheBatch().Output().size());
}

RINGCORE_EXPORT(ringcore_batch_take_output) void ringcore_batch_take_output() {
  TheBatch().Output().clear();
}

// The problems found since the page last took them: each a BatchProblemId value, its row
// (the header being 1, 0 for none) and its column (from 1, 0 for the whole row).
RINGCORE_EXPORT(ringcore_batch_problem_count) std::int32_t ringcore_batch_problem_count() {
  return Count(TheBatch().Problems().size());
}

RINGCORE_EXPORT(ringcore_batch_problem_id)
std::int32_t ringcore_batch_problem_id(std::int32_t index) {
  const auto& problems = TheBatch().Problems();
  return IsIndex(index, problems.size())
             ? static_cast<std::int32_t>(problems[static_cast<std::size_t>(index)].id)
             : -1;
}

RINGCORE_EXPORT(ringcore_batch_problem_row)
std::int32_t ringcore_batch_problem_row(std::int32_t index) {
  const auto& problems = TheBatch().Problems();
  return IsIndex(index, problems.size()) ? Count(problems[static_cast<std::size_t>(index)].row) : 0;
}

RINGCORE_EXPORT(ringcore_batch_problem_column)
std::int32_t ringcore_batch_problem_column(std::int32_t index) {
  const auto& problems = TheBatch().Problems();
  return IsIndex(index, problems.size()) ? Count(problems[static_cast<std::size_t>(index)].column)
                                         : 0;
}

RINGCORE_EXPORT(ringcore_batch_take_problems) void ringcore_batch_take_problems() {
  TheBatch().Problems().clear();
}
