#pragma once

#include <string>
#include <string_view>

namespace ringcore {

// Appends one cell as RFC 4180 writes it: quoted, with its quotes doubled, when it holds the
// delimiter, a quote, CR or LF; as it is otherwise. A first record's cells are quoted for
// either delimiter, comma or semicolon, so that a reader which tells the delimiter from the
// first record (CsvReader) reads them back.
void AppendCsvCell(std::string& out, std::string_view cell, char delimiter,
                   bool firstRecord = false);

// Ends a record: CRLF, as RFC 4180 and the spreadsheets write it.
inline void EndCsvRecord(std::string& out) {
  out += "\r\n";
}

}  // namespace ringcore
