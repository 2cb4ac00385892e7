#include "model/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/csv_writer.h"
#include "model/utf8_conversion.h"
#include "printable.h"

namespace ringcore {
namespace {

using test_support::Printable;

// A record as the tests write it: its cells joined by '|', a blank line as "<blank>", and a
// fault as "!" with its kind's number and column.
std::string Describe(const CsvRecord& record) {
  if (record.blank) {
    return "<blank>";
  }
  std::string out;
  for (std::size_t i = 0; i < record.cells.size(); ++i) {
    out += (i > 0 ? "|" : "") + record.cells[i];
  }
  if (record.fault != CsvFault::None) {
    out += " !" + std::to_string(static_cast<int>(record.fault)) + "@" +
           std::to_string(record.faultColumn);
  }
  return out;
}

// The records of `input` fed in chunks of `chunk` bytes (0: whole).
std::vector<std::string> Read(std::string_view input, std::size_t chunk, char* delimiter = nullptr,
                              std::size_t maxCellBytes = 8, std::size_t maxCells = 4) {
  std::vector<std::string> records;
  std::size_t expectedRow = 1;
  CsvReader reader(
      [&](const CsvRecord& record) {
        EXPECT_EQ(record.row, expectedRow++);
        records.push_back(Describe(record));
      },
      maxCellBytes, maxCells);
  if (chunk == 0) {
    reader.Feed(input);
  } else {
    for (std::size_t i = 0; i < input.size(); i += chunk) {
      reader.Feed(input.substr(i, chunk));
    }
  }
  reader.Finish();
  if (delimiter != nullptr) {
    *delimiter = reader.Delimiter();
  }
  return records;
}

struct ReadCase {
  std::string_view input;
  std::vector<std::string> records;
  char delimiter = ',';
};

const std::string kMalformed = " !" + std::to_string(static_cast<int>(CsvFault::MalformedQuote));
const std::string kUnterminated =
    " !" + std::to_string(static_cast<int>(CsvFault::UnterminatedQuote));
const std::string kTooLong = " !" + std::to_string(static_cast<int>(CsvFault::CellTooLong));
const std::string kTooMany = " !" + std::to_string(static_cast<int>(CsvFault::TooManyCells));

// Every case fed whole, a byte at a time, and in every chunk size that splits it unevenly:
// a chunk may end inside a quoted cell, a CRLF or the byte order mark.
TEST(CsvReaderTest, RecordsWhateverTheChunks) {
  const std::vector<ReadCase> cases = {
      {"a,b\r\n1,2\r\n", {"a|b", "1|2"}},
      {"a,b\n1,2", {"a|b", "1|2"}},
      {"a,b\r1,2\r", {"a|b", "1|2"}},
      {"a;b\r\n1,5;2\r\n", {"a|b", "1,5|2"}, ';'},
      {"x\r\n1;2,3\n", {"x", "1;2|3"}},  // no delimiter in the first record: a comma
      {"\"a\"\"b\",\"c,d\",\"e\r\nf\"\r\n", {"a\"b|c,d|e\r\nf"}},
      {"\xEF\xBB\xBF"
       "OD\r\n1\r\n",
       {"OD", "1"}},
      {"\xEF\xBB"
       "OD\n",
       {"\xEF\xBB"
        "OD"}},  // the start of a mark, not a whole one
      {"\xEF\xBB", {"\xEF\xBB"}},
      {"a,\r\n,\r\n\r\n\r\n1,2\r\n", {"a|", "|", "<blank>", "<blank>", "1|2"}},
      {"\"\"\r\n", {""}},  // one empty quoted cell is no blank line
      {"a,b\"c\n", {"a|b\"c" + kMalformed + "@2"}},
      {"\"a\"b,c\n1\n", {"ab|c" + kMalformed + "@1", "1"}},
      {"a,\"b\r\nc,d\n", {"a|b\r\nc,d\n" + kUnterminated + "@2"}},
      {"123456789,x\n1\n", {"12345678|x" + kTooLong + "@1", "1"}},
      {"a,b,c,d,e,f\n1\n", {"a|b|c|d" + kTooMany + "@5", "1"}},
      {"", {}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(Printable(c.input));
    for (std::size_t chunk = 0; chunk <= c.input.size(); ++chunk) {
      SCOPED_TRACE(chunk);
      char delimiter = '\0';
      EXPECT_EQ(Read(c.input, chunk, &delimiter), c.records);
      EXPECT_EQ(delimiter, c.delimiter);
    }
  }
}

TEST(CsvWriterTest, QuotesOnlyWhatNeedsIt) {
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"plain", "plain"},   {"a,b", "\"a,b\""},
      {"a;b", "\"a;b\""},   {"say \"x\"", "\"say \"\"x\"\"\""},
      {"a\nb", "\"a\nb\""}, {"a\rb", "\"a\rb\""},
  };
  for (const auto& [cell, written] : cases) {
    std::string out;
    AppendCsvCell(out, cell, ',', true);
    EXPECT_EQ(out, written) << Printable(cell);
    // What it writes reads back as the cell.
    out += "\r\n";
    EXPECT_EQ(Read(out, 0, nullptr, 64), std::vector<std::string>{std::string(cell)});
  }
  // Past the first record only the delimiter needs quotes: a decimal comma stays bare.
  std::string out;
  AppendCsvCell(out, "a;b", ',');
  out += '|';
  AppendCsvCell(out, "1,5", ';');
  out += '|';
  AppendCsvCell(out, "1,5", ';', true);
  EXPECT_EQ(out, "a;b|1,5|\"1,5\"");
}

TEST(Utf8ConversionTest, AcceptsOnlyWellFormedUtf8) {
  std::u16string text;
  ASSERT_TRUE(Utf16FromUtf8("OD \xE9\x93\x81\xE8\x8A\xAF \xF0\x9F\x98\x80", text));
  EXPECT_EQ(text, u"OD 铁芯 \U0001F600");
  std::string back;
  Utf8FromUtf16(text, back);
  EXPECT_EQ(back, "OD \xE9\x93\x81\xE8\x8A\xAF \xF0\x9F\x98\x80");
  Utf8FromUtf16(u"a\xD800z", back);
  EXPECT_EQ(back, "a\xEF\xBF\xBDz");

  for (const std::string_view bad : {
           "\x80",              // a continuation byte alone
           "\xC0\xAF",          // overlong
           "\xE0\x80\xAF",      // overlong
           "\xED\xA0\x80",      // a surrogate
           "\xF4\x90\x80\x80",  // above U+10FFFF
           "\xE9\x93",          // cut short
           "a\xE9\x93z",        // cut short inside
           "\xFF",
       }) {
    EXPECT_FALSE(IsUtf8(bad)) << Printable(bad);
    EXPECT_FALSE(Utf16FromUtf8(bad, text)) << Printable(bad);
  }
}

}  // namespace
}  // namespace ringcore
