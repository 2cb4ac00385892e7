#include "calc/batch_table.h"

#include <utility>

#include "model/csv_writer.h"
#include "model/field_map.h"
#include "model/text_conversion.h"
#include "model/utf8_conversion.h"

namespace ringcore {
namespace {

constexpr std::string_view kNumberSuffix = "_value";
constexpr std::string_view kAdviceColumn = "ADVICE";
constexpr std::string_view kErrorColumn = "ERROR";

bool HasNumberColumn(const FieldEntry& entry) {
  return entry.visible && entry.pattern.has_value();
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (upper(a[i]) != upper(b[i])) {
      return false;
    }
  }
  return true;
}

// What a header cell names: a field, a column the batch writes itself, or nothing it knows.
struct HeaderName {
  enum class Kind : std::uint8_t { Unknown, Given, Written } kind = Kind::Unknown;
  FieldRef field{};
};

HeaderName ReadHeaderName(std::string_view cell) {
  const std::string_view name = TrimBlanks(cell);
  if (EqualsIgnoringCase(name, kAdviceColumn) || EqualsIgnoringCase(name, kErrorColumn)) {
    return {HeaderName::Kind::Written};
  }
  for (const FieldEntry& entry : FieldMap()) {
    if (EqualsIgnoringCase(name, entry.symbol)) {
      return {IsGivenField(entry.ref) ? HeaderName::Kind::Given : HeaderName::Kind::Written,
              entry.ref};
    }
    if (HasNumberColumn(entry) && name.size() == entry.symbol.size() + kNumberSuffix.size() &&
        EqualsIgnoringCase(name.substr(0, entry.symbol.size()), entry.symbol) &&
        EqualsIgnoringCase(name.substr(entry.symbol.size()), kNumberSuffix)) {
      return {HeaderName::Kind::Written};
    }
  }
  return {};
}

BatchProblemId ProblemOf(CsvFault fault) {
  switch (fault) {
    case CsvFault::MalformedQuote:
      return BatchProblemId::MalformedQuote;
    case CsvFault::UnterminatedQuote:
      return BatchProblemId::UnterminatedQuote;
    case CsvFault::CellTooLong:
      return BatchProblemId::CellTooLong;
    case CsvFault::TooManyCells:
    case CsvFault::None:
      break;
  }
  return BatchProblemId::TooManyCells;
}

bool HasControlCharacter(std::u16string_view text) {
  for (const char16_t c : text) {
    if (c < 0x20 || c == 0x7F) {
      return true;
    }
  }
  return false;
}

// A number as a spreadsheet reads it, from a text the window shows: the text without the
// unit the system writes behind it and without blanks around, when that is a number; the
// digits are the window's. Nothing otherwise.
void WriteNumber(BatchCell& cell, std::string_view text, std::string_view suffix, char delimiter) {
  cell.text.clear();
  cell.number.reset();
  if (!suffix.empty() && text.size() >= suffix.size() &&
      text.substr(text.size() - suffix.size()) == suffix) {
    text.remove_suffix(suffix.size());
  }
  text = TrimBlanks(text);
  cell.number = ReadStrict(text);
  if (!cell.number) {
    return;
  }
  cell.text = text;
  if (delimiter == ';') {
    for (char& c : cell.text) {
      if (c == '.') {
        c = ',';
      }
    }
  }
}

}  // namespace

BatchTable::BatchTable(Handlers handlers)
    : m_handlers(std::move(handlers)),
      m_reader([this](const CsvRecord& record) { TakeRecord(record); }, kMaxBatchCellBytes,
               kMaxBatchColumns) {}

void BatchTable::Feed(std::string_view bytes) {
  if (!m_summary.stop) {
    m_reader.Feed(bytes);
  }
}

BatchSummary BatchTable::Finish() {
  if (!m_summary.stop) {
    m_reader.Finish();
  }
  if (!m_summary.stop && !m_headerRead) {
    Stop({BatchProblemId::NoHeader, 0, 0, true});
  }
  return m_summary;
}

void BatchTable::TakeRecord(const CsvRecord& record) {
  if (m_summary.stop || record.blank) {
    return;
  }
  if (!m_headerRead) {
    TakeHeader(record);
  } else {
    TakeRow(record);
  }
}

void BatchTable::Stop(const BatchProblem& problem) {
  m_summary.stop = problem;
  Report(problem);
}

void BatchTable::Report(const BatchProblem& problem) {
  if (m_handlers.problem) {
    m_handlers.problem(problem);
  }
}

void BatchTable::TakeHeader(const CsvRecord& record) {
  m_headerRead = true;
  if (record.fault != CsvFault::None) {
    const BatchProblemId id = record.fault == CsvFault::TooManyCells
                                  ? BatchProblemId::TooManyColumns
                                  : ProblemOf(record.fault);
    Stop({id, record.row, record.faultColumn, true});
    return;
  }
  m_inputColumns = record.cells.size();
  std::vector<BatchColumn> passed;
  for (std::size_t i = 0; i < record.cells.size(); ++i) {
    const std::string& cell = record.cells[i];
    if (!IsUtf8(cell)) {
      Stop({BatchProblemId::InvalidUtf8, record.row, i + 1, true});
      return;
    }
    const HeaderName name = ReadHeaderName(cell);
    if (name.kind == HeaderName::Kind::Given) {
      if (m_givenColumn[IndexOf(name.field)]) {
        Stop({BatchProblemId::DuplicateField, record.row, i + 1, true});
        return;
      }
      m_givenColumn[IndexOf(name.field)] = i;
    } else if (name.kind == HeaderName::Kind::Unknown) {
      passed.push_back({BatchColumnKind::Passed, cell, {}, i});
    }
  }
  bool anyGiven = false;
  for (const auto& column : m_givenColumn) {
    anyGiven = anyGiven || column.has_value();
  }
  if (!anyGiven) {
    Stop({BatchProblemId::NoFieldColumn, record.row, 0, true});
    return;
  }
  m_columns = std::move(passed);
  for (const FieldEntry& entry : FieldMap()) {
    if (!entry.visible) {
      continue;
    }
    m_columns.push_back({BatchColumnKind::Text, std::string(entry.symbol), entry.ref, 0});
    if (HasNumberColumn(entry)) {
      m_columns.push_back({BatchColumnKind::Number,
                           std::string(entry.symbol) + std::string(kNumberSuffix), entry.ref, 0});
    }
  }
  m_columns.push_back({BatchColumnKind::Advice, std::string(kAdviceColumn), {}, 0});
  m_columns.push_back({BatchColumnKind::Error, std::string(kErrorColumn), {}, 0});
  m_row.cells.resize(m_columns.size());
  if (m_handlers.columns) {
    m_handlers.columns(m_columns);
  }
  if (m_handlers.output) {
    m_bytes.clear();
    if (m_reader.HadByteOrderMark()) {
      m_bytes += "\xEF\xBB\xBF";
    }
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
      if (i > 0) {
        m_bytes += m_reader.Delimiter();
      }
      AppendCsvCell(m_bytes, m_columns[i].name, m_reader.Delimiter(), true);
    }
    EndCsvRecord(m_bytes);
    m_handlers.output(m_bytes);
  }
}

std::optional<BatchProblem> BatchTable::CheckRow(const CsvRecord& record) {
  if (record.fault != CsvFault::None) {
    return BatchProblem{ProblemOf(record.fault), record.row, record.faultColumn, false};
  }
  for (std::size_t i = 0; i < record.cells.size(); ++i) {
    if (!IsUtf8(record.cells[i])) {
      return BatchProblem{BatchProblemId::InvalidUtf8, record.row, i + 1, false};
    }
  }
  if (record.cells.size() < m_inputColumns) {
    return BatchProblem{BatchProblemId::TooFewCells, record.row, record.cells.size() + 1, false};
  }
  if (record.cells.size() > m_inputColumns) {
    return BatchProblem{BatchProblemId::TooManyCells, record.row, m_inputColumns + 1, false};
  }
  const bool decimalComma = m_reader.Delimiter() == ';';
  for (const FieldRef ref : kGivenFields) {
    std::u16string& text = m_givenTexts[IndexOf(ref)];
    text.clear();
    if (const auto column = m_givenColumn[IndexOf(ref)]) {
      Utf16FromUtf8(record.cells[*column], text);
      if (HasControlCharacter(text)) {
        return BatchProblem{BatchProblemId::ControlCharacter, record.row, *column + 1, false};
      }
      if (decimalComma) {
        for (char16_t& c : text) {
          if (c == u',') {
            c = u'.';
          }
        }
      }
    }
  }
  return std::nullopt;
}

void BatchTable::TakeRow(const CsvRecord& record) {
  ++m_summary.rows;
  m_row.row = record.row;
  m_row.problem = CheckRow(record);
  if (m_row.problem) {
    ++m_summary.badRows;
    Report(*m_row.problem);
  } else {
    GivenTexts given{};
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      given[i] = m_givenTexts[i];
    }
    RunRow(given, m_result);
  }
  FillCells(record, m_row.problem.has_value());
  if (m_handlers.row) {
    m_handlers.row(m_row);
  }
  if (m_handlers.output) {
    WriteRecord();
  }
}

void BatchTable::FillCells(const CsvRecord& record, bool bad) {
  const char delimiter = m_reader.Delimiter();
  for (std::size_t i = 0; i < m_columns.size(); ++i) {
    const BatchColumn& column = m_columns[i];
    BatchCell& cell = m_row.cells[i];
    cell.text.clear();
    cell.number.reset();
    switch (column.kind) {
      case BatchColumnKind::Passed:
        // A bad row's cells are passed as far as they were read and are UTF-8.
        if (column.inputColumn < record.cells.size() &&
            (!bad || IsUtf8(record.cells[column.inputColumn]))) {
          cell.text = record.cells[column.inputColumn];
        }
        break;
      case BatchColumnKind::Text:
        if (!bad) {
          Utf8FromUtf16(m_result.texts[IndexOf(column.field)], cell.text);
        }
        break;
      case BatchColumnKind::Number:
        if (!bad) {
          Utf8FromUtf16(m_result.texts[IndexOf(column.field)], m_utf8);
          WriteNumber(cell, m_utf8, EntryOf(column.field).suffix, delimiter);
        }
        break;
      case BatchColumnKind::Advice:
        if (!bad && !m_result.advice.empty()) {
          WriteNumber(cell, m_result.advice, {}, delimiter);
        }
        break;
      case BatchColumnKind::Error:
        if (bad) {
          cell.text = ProblemCode(m_row.problem->id);
        }
        break;
    }
  }
}

void BatchTable::WriteRecord() {
  const char delimiter = m_reader.Delimiter();
  m_bytes.clear();
  for (std::size_t i = 0; i < m_row.cells.size(); ++i) {
    if (i > 0) {
      m_bytes += delimiter;
    }
    AppendCsvCell(m_bytes, m_row.cells[i].text, delimiter);
  }
  EndCsvRecord(m_bytes);
  m_handlers.output(m_bytes);
}

}  // namespace ringcore
