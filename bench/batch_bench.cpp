#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "batch_rows.h"
#include "calc/batch_table.h"

namespace {

using ringcore::GivenTexts;
using ringcore::kGivenFields;

// Enough distinct rows that the branch predictor cannot learn them.
constexpr std::uint64_t kRows = 4096;

std::u16string Widened(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

// The engine's own cost of a row: the same keystrokes and Enter as the batch's, in a fresh
// engine, and every text read back, from texts already in UTF-16: no CSV, no I/O.
void BM_BatchRowEngine(benchmark::State& state) {
  std::vector<std::array<std::u16string, kGivenFields.size()>> rows(kRows);
  for (std::uint64_t i = 0; i < kRows; ++i) {
    const auto cells = ringcore::bench::CatalogueRow(i);
    for (std::size_t k = 0; k < cells.size(); ++k) {
      rows[i][k] = Widened(cells[k]);
    }
  }
  ringcore::RowResult result;
  std::uint64_t i = 0;
  for (auto _ : state) {
    const auto& row = rows[i++ % kRows];
    GivenTexts given{};
    for (std::size_t k = 0; k < kGivenFields.size(); ++k) {
      given[ringcore::IndexOf(kGivenFields[k])] = row[k];
    }
    ringcore::RunRow(given, result);
    benchmark::DoNotOptimize(result.texts.data());
  }
  if (result.texts[ringcore::IndexOf(ringcore::FieldRef::N1)].empty()) {
    state.SkipWithError("the rows give no primary turns");
  }
}

// A row through the whole batch in memory: CSV read, run, cells and CSV written to a
// buffer that is dropped.
void BM_BatchRowInMemory(benchmark::State& state) {
  std::string table = ringcore::bench::CatalogueHeader() + "\r\n";
  for (std::uint64_t i = 0; i < kRows; ++i) {
    const auto cells = ringcore::bench::CatalogueRow(i);
    for (std::size_t k = 0; k < cells.size(); ++k) {
      table += (k > 0 ? "," : "") + cells[k];
    }
    table += "\r\n";
  }
  std::size_t written = 0;
  for (auto _ : state) {
    ringcore::BatchTable batch(
        {[&written](std::string_view bytes) { written += bytes.size(); }, {}, {}, {}});
    batch.Feed(table);
    if (batch.Finish().rows != kRows) {
      state.SkipWithError("the table lost rows");
    }
  }
  benchmark::DoNotOptimize(written);
  state.counters["calls"] = static_cast<double>(kRows);
}

BENCHMARK(BM_BatchRowEngine);
BENCHMARK(BM_BatchRowInMemory)->Unit(benchmark::kMillisecond);

}  // namespace
