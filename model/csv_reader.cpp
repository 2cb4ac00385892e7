#include "model/csv_reader.h"

#include <utility>

namespace ringcore {
namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";

}  // namespace

CsvReader::CsvReader(RecordHandler handler, std::size_t maxCellBytes, std::size_t maxCells)
    : m_handler(std::move(handler)), m_maxCellBytes(maxCellBytes), m_maxCells(maxCells) {}

void CsvReader::Feed(std::string_view bytes) {
  std::size_t i = 0;
  // The mark may arrive split over chunks: its bytes are held back until it is whole or
  // shown not to be one, and then given to the reader as ordinary bytes.
  while (!m_bomDone && i < bytes.size()) {
    if (bytes[i] == kBom[m_bomLength]) {
      ++m_bomLength;
      ++i;
      if (m_bomLength == 3) {
        m_bomDone = true;
      }
    } else {
      m_bomDone = true;
      const std::size_t held = std::exchange(m_bomLength, 0);
      for (std::size_t k = 0; k < held; ++k) {
        Take(kBom[k]);
      }
    }
  }
  for (; i < bytes.size(); ++i) {
    // The common run of an unquoted cell, appended at once.
    if (m_state == State::Unquoted && !m_cellOverflow) {
      std::size_t end = i;
      while (end < bytes.size()) {
        const char c = bytes[end];
        if (c == '"' || c == '\r' || c == '\n' || c == ',' || c == ';') {
          break;
        }
        ++end;
      }
      if (end > i) {
        const std::size_t room = m_maxCellBytes - m_cell.size();
        if (end - i <= room) {
          m_cell.append(bytes.data() + i, end - i);
          i = end - 1;
          continue;
        }
      }
    }
    Take(bytes[i]);
  }
}

void CsvReader::Finish() {
  m_afterCr = false;
  if (!m_bomDone) {
    m_bomDone = true;
    const std::size_t held = std::exchange(m_bomLength, 0);
    for (std::size_t k = 0; k < held; ++k) {
      Take(kBom[k]);
    }
  }
  if (m_state == State::Quoted) {
    Fault(CsvFault::UnterminatedQuote);
  }
  if (m_recordStarted) {
    EndRecord();
  }
}

bool CsvReader::IsDelimiter(char c) {
  if (m_delimiter != '\0') {
    return c == m_delimiter;
  }
  if (m_rows == 0 && (c == ',' || c == ';')) {
    m_delimiter = c;
    return true;
  }
  return false;
}

void CsvReader::Take(char c) {
  if (std::exchange(m_afterCr, false) && c == '\n') {
    return;
  }
  m_blankSoFar = !m_recordStarted || m_blankSoFar;
  if (m_state != State::CellStart || m_cellCount != 0 || (c != '\r' && c != '\n')) {
    m_blankSoFar = false;
  }
  m_recordStarted = true;
  switch (m_state) {
    case State::CellStart:
      if (c == '"') {
        m_state = State::Quoted;
        return;
      }
      m_state = State::Unquoted;
      [[fallthrough]];
    case State::Unquoted:
      if (IsDelimiter(c)) {
        EndCell();
      } else if (c == '\r' || c == '\n') {
        m_afterCr = c == '\r';
        EndRecord();
      } else {
        if (c == '"') {
          Fault(CsvFault::MalformedQuote);
        }
        Append(c);
      }
      return;
    case State::Quoted:
      if (c == '"') {
        m_state = State::QuoteInQuoted;
      } else {
        Append(c);
      }
      return;
    case State::QuoteInQuoted:
      if (c == '"') {
        Append(c);
        m_state = State::Quoted;
      } else if (IsDelimiter(c)) {
        EndCell();
      } else if (c == '\r' || c == '\n') {
        m_afterCr = c == '\r';
        EndRecord();
      } else {
        Fault(CsvFault::MalformedQuote);
        Append(c);
        m_state = State::Unquoted;
      }
      return;
  }
}

void CsvReader::Append(char c) {
  if (m_cell.size() < m_maxCellBytes) {
    m_cell.push_back(c);
    return;
  }
  if (!m_cellOverflow) {
    m_cellOverflow = true;
    Fault(CsvFault::CellTooLong);
  }
}

void CsvReader::Fault(CsvFault fault) {
  if (m_record.fault == CsvFault::None) {
    m_record.fault = fault;
    m_record.faultColumn = m_cellCount + 1;
  }
}

void CsvReader::EndCell() {
  if (m_cellCount < m_maxCells) {
    if (m_record.cells.size() == m_cellCount) {
      m_record.cells.emplace_back();
    }
    m_record.cells[m_cellCount].swap(m_cell);
  } else if (m_cellCount == m_maxCells) {
    Fault(CsvFault::TooManyCells);
  }
  ++m_cellCount;
  m_cell.clear();
  m_cellOverflow = false;
  m_state = State::CellStart;
}

void CsvReader::EndRecord() {
  const bool blank = m_blankSoFar;
  EndCell();
  ++m_rows;
  if (m_delimiter == '\0') {
    m_delimiter = ',';
  }
  m_record.cells.resize(m_cellCount < m_maxCells ? m_cellCount : m_maxCells);
  m_record.row = m_rows;
  m_record.blank = blank;
  m_handler(m_record);
  m_record.fault = CsvFault::None;
  m_record.faultColumn = 0;
  m_cellCount = 0;
  m_recordStarted = false;
}

}  // namespace ringcore
