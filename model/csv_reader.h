#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ringcore {

// What keeps a record from being read as its cells.
enum class CsvFault : std::uint8_t {
  None,
  MalformedQuote,     // a quote inside an unquoted cell, or text after a closing quote
  UnterminatedQuote,  // the input ends inside a quoted cell
  CellTooLong,        // a cell of more than the reader's maxCellBytes
  TooManyCells,       // a record of more than the reader's maxCells
};

struct CsvRecord {
  std::vector<std::string> cells;  // as read, quotes undone; bytes, not yet checked as UTF-8
  std::size_t row = 0;             // the record's number in the input, the first being 1
  bool blank = false;              // an empty line: no character at all
  CsvFault fault = CsvFault::None;
  std::size_t faultColumn = 0;  // the cell, counted from 1, where the first fault is
};

// An RFC 4180 reader that takes its input in chunks of any size: a chunk may end anywhere,
// inside a UTF-8 sequence, a quoted cell or a CRLF. A UTF-8 byte order mark at the start
// is skipped. Records end at CRLF, LF or a lone CR outside quotes; inside quotes each is part
// of the cell. The delimiter is the first comma or semicolon outside quotes in the first
// record, a comma if that record has neither. Holds one record at a time, however long the
// input: a cell past maxCellBytes keeps its first maxCellBytes bytes, a record past maxCells
// its first maxCells cells, and either is marked with its fault.
class CsvReader {
 public:
  using RecordHandler = std::function<void(const CsvRecord&)>;

  CsvReader(RecordHandler handler, std::size_t maxCellBytes, std::size_t maxCells);

  void Feed(std::string_view bytes);
  // The end of the input: hands over the last record, if the input does not end with one.
  void Finish();

  // ',' or ';' once the first record has shown it; ',' until then.
  char Delimiter() const { return m_delimiter == '\0' ? ',' : m_delimiter; }
  bool HadByteOrderMark() const { return m_bomLength == 3; }

 private:
  enum class State : std::uint8_t { CellStart, Unquoted, Quoted, QuoteInQuoted };

  void Take(char c);
  bool IsDelimiter(char c);
  void Append(char c);
  void Fault(CsvFault fault);
  void EndCell();
  void EndRecord();

  RecordHandler m_handler;
  std::size_t m_maxCellBytes;
  std::size_t m_maxCells;
  CsvRecord m_record;
  std::size_t m_cellCount = 0;  // cells of m_record in use; the rest keep their capacity
  std::string m_cell;
  bool m_cellOverflow = false;
  bool m_recordStarted = false;
  bool m_blankSoFar = false;
  bool m_afterCr = false;
  State m_state = State::CellStart;
  char m_delimiter = '\0';
  std::size_t m_bomLength = 0;  // bytes of the byte order mark matched so far, 3 when whole
  bool m_bomDone = false;
  std::size_t m_rows = 0;
};

}  // namespace ringcore
