#include "model/csv_writer.h"

namespace ringcore {

void AppendCsvCell(std::string& out, std::string_view cell, char delimiter, bool firstRecord) {
  bool quote = false;
  for (const char c : cell) {
    if (c == delimiter || (firstRecord && (c == ',' || c == ';')) || c == '"' || c == '\r' ||
        c == '\n') {
      quote = true;
      break;
    }
  }
  if (!quote) {
    out += cell;
    return;
  }
  out += '"';
  for (const char c : cell) {
    if (c == '"') {
      out += '"';
    }
    out += c;
  }
  out += '"';
}

}  // namespace ringcore
