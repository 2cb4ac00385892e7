// Fuzzes the batch as a table arrives: the input is a CSV, fed once whole and once in
// chunks whose sizes its own bytes choose, so that chunks end inside a UTF-8 sequence, a
// quoted cell, a CRLF or the byte order mark. Both feeds must give the same output bytes,
// rows and problems; the output must be UTF-8 whose records CsvReader reads back as many,
// each as wide as the header, with no fault.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calc/batch_table.h"
#include "fuzz_check.h"
#include "model/csv_reader.h"
#include "model/utf8_conversion.h"

namespace ringcore::fuzz {
namespace {

struct Run {
  std::string output;
  std::vector<BatchProblem> problems;
  std::size_t rows = 0;
};

Run Feed(std::string_view input, bool chunked) {
  Run run;
  BatchTable table({[&run](std::string_view bytes) { run.output += bytes; },
                    {},
                    [&run](const BatchRow&) { ++run.rows; },
                    [&run](const BatchProblem& problem) { run.problems.push_back(problem); }});
  std::size_t at = 0;
  while (at < input.size()) {
    // Each chunk's size from the byte where it starts: 1 to 8 bytes.
    const std::size_t size =
        chunked ? 1 + static_cast<unsigned char>(input[at]) % 8 : input.size() - at;
    table.Feed(input.substr(at, size));
    at += size;
  }
  const BatchSummary summary = table.Finish();
  Check(summary.rows == run.rows, "the summary counts other rows than were handed over");
  return run;
}

void CheckOutput(const Run& run) {
  if (run.output.empty()) {
    return;
  }
  Check(IsUtf8(run.output), "the output is not UTF-8", run.output);
  std::size_t records = 0;
  std::size_t width = 0;
  CsvReader reader(
      [&](const CsvRecord& record) {
        Check(record.fault == CsvFault::None, "the output does not read back", run.output);
        if (records++ == 0) {
          width = record.cells.size();
        }
        Check(record.cells.size() == width, "an output row is not as wide as its header",
              run.output);
      },
      kMaxBatchCellBytes * 4, kMaxBatchColumns * 2);
  reader.Feed(run.output);
  reader.Finish();
  Check(records == run.rows + 1, "the output has other records than rows and header", run.output);
}

}  // namespace
}  // namespace ringcore::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ringcore::fuzz;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const Run whole = Feed(input, false);
  const Run chunked = Feed(input, true);
  Check(whole.output == chunked.output, "the chunks changed the output", input);
  Check(whole.problems == chunked.problems, "the chunks changed the problems", input);
  CheckOutput(whole);
  return 0;
}
