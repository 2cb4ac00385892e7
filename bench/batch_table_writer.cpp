// Writes the batch benchmarks' catalogue (batch_rows.h) as a CSV of N rows, for the
// command's figures in bench/run.
//
// Usage: bench_batch_table N > TABLE

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "batch_rows.h"

int main(int argc, char** argv) {
  std::uint64_t rows = 0;
  if (argc != 2 ||
      std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), rows).ec != std::errc()) {
    std::fprintf(stderr, "usage: %s ROWS\n", argv[0]);
    return 2;
  }
  std::string out = ringcore::bench::CatalogueHeader() + "\r\n";
  for (std::uint64_t i = 0; i < rows; ++i) {
    const auto cells = ringcore::bench::CatalogueRow(i);
    for (std::size_t k = 0; k < cells.size(); ++k) {
      out += (k > 0 ? "," : "") + cells[k];
    }
    out += "\r\n";
    if (out.size() > (1u << 16) || i + 1 == rows) {
      if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) {
        return 1;
      }
      out.clear();
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
