// The batch's output for the table on standard input, written to standard output, and its
// exit status: the engine's own bytes on the build machine, which the cross-built program's
// --batch must give too.
//
// Usage: batch_bytes < TABLE > RESULTS

#include <cstdio>
#include <string>

#include "calc/batch_table.h"
#include "ui/exit_status.h"

int main() {
  bool written = true;
  ringcore::BatchTable table({[&written](std::string_view bytes) {
                                written = written && std::fwrite(bytes.data(), 1, bytes.size(),
                                                                 stdout) == bytes.size();
                              },
                              {},
                              {},
                              {}});
  std::string chunk(1 << 16, '\0');
  std::size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), stdin)) > 0) {
    table.Feed(std::string_view(chunk.data(), got));
  }
  const ringcore::BatchSummary summary = table.Finish();
  if (std::ferror(stdin) || !written || std::fflush(stdout) != 0) {
    std::fputs("batch_bytes: cannot read the table or write the results\n", stderr);
    return CodeOf(ringcore::ui::ExitStatus::Failure);
  }
  using ringcore::ui::ExitStatus;
  return CodeOf(summary.stop          ? ExitStatus::BadTable
                : summary.badRows > 0 ? ExitStatus::BadRows
                                      : ExitStatus::Success);
}
