// The batch core built for the build machine: a CSV file of cores in, the table's output
// bytes out on stdout, as the page's table view offers them for download. The page's suite
// holds the view's download to these bytes for the same file. Exits 1 when the file cannot
// be read or the output written; the table's own problems are in its ERROR column.
//
// Usage: batch_native FILE
#include <cstdio>
#include <string_view>

#include "calc/batch_table.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  bool written = true;
  ringcore::BatchTable table({[&written](std::string_view bytes) {
                                written = written && std::fwrite(bytes.data(), 1, bytes.size(),
                                                                 stdout) == bytes.size();
                              },
                              {},
                              {},
                              {}});
  char buffer[65536];
  std::size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    table.Feed(std::string_view(buffer, read));
  }
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  table.Finish();
  if (failed || !written || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "%s: %s\n", argv[0],
                 failed ? "the file could not be read whole" : "the output could not be written");
    return 1;
  }
  return 0;
}
