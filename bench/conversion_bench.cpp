#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "model/text_conversion.h"

// Each benchmark converts a whole list of realistic inputs per iteration, its baseline
// the same list with the bare standard call; the "calls" counter gives the list's length.
namespace {

using ringcore::Pattern;

// A field text as the calculations read it, and its numeric part: what a bare
// std::from_chars call is handed when nothing has to be scanned, skipped or widened.
struct ReadCase {
  std::u16string_view text;
  std::string_view number;
};

// Result texts with their unit suffixes and typed entries, as in the worked example
// OD 100, ID 60, HT 40, I0 50.
constexpr std::array<ReadCase, 7> kFieldTexts = {{
    {u"25.12CM", "25.12"},
    {u"7.60CM^2", "7.60"},
    {u"1.605KG", "1.605"},
    {u"749TS", "749"},
    {u"220", "220"},
    {u"1.74", "1.74"},
    {u"1326.354A", "1326.354"},
}};

// Texts that are read strictly: typed entries and defaults, wholly numbers.
constexpr std::array<ReadCase, 5> kTypedTexts = {{
    {u"220", "220"},
    {u"1.74", "1.74"},
    {u"50", "50"},
    {u"1.66", "1.66"},
    {u"24", "24"},
}};

struct FixedCase {
  double value;
  Pattern pattern;
};

// Unrounded results as the calculations produce them, with their fields' patterns.
constexpr std::array<FixedCase, 6> kResults = {{
    {9.45645761, Pattern::Thousandths},
    {25.12, Pattern::Hundredths},
    {749.3880424, Pattern::Whole},
    {1326.354, Pattern::Thousandths},
    {120.0, Pattern::Tenths},
    {1.605402198, Pattern::Thousandths},
}};

// Values written in general form: allowable core losses and the flux factor.
constexpr std::array<double, 5> kGeneralValues = {9.457, 1326.354, 0.58, 5.892, 9.45645761};

void BM_ReadNumber(benchmark::State& state) {
  for (auto _ : state) {
    for (const ReadCase& c : kFieldTexts) {
      benchmark::DoNotOptimize(ringcore::ReadNumber(c.text));
    }
  }
  state.SetItemsProcessed(state.iterations() * kFieldTexts.size());
  state.counters["calls"] = kFieldTexts.size();
}

void BM_ReadNumberBaseline(benchmark::State& state) {
  for (auto _ : state) {
    for (const ReadCase& c : kFieldTexts) {
      double value = 0.0;
      std::from_chars(c.number.data(), c.number.data() + c.number.size(), value);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * kFieldTexts.size());
  state.counters["calls"] = kFieldTexts.size();
}

void BM_ReadStrict(benchmark::State& state) {
  for (auto _ : state) {
    for (const ReadCase& c : kTypedTexts) {
      // Used as the calculations use it: tested, then read.
      const std::optional<double> value = ringcore::ReadStrict(c.text);
      benchmark::DoNotOptimize(value ? *value : 0.0);
    }
  }
  state.SetItemsProcessed(state.iterations() * kTypedTexts.size());
  state.counters["calls"] = kTypedTexts.size();
}

void BM_ReadStrictBaseline(benchmark::State& state) {
  for (auto _ : state) {
    for (const ReadCase& c : kTypedTexts) {
      double value = 0.0;
      std::from_chars(c.number.data(), c.number.data() + c.number.size(), value);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * kTypedTexts.size());
  state.counters["calls"] = kTypedTexts.size();
}

void BM_FormatFixed(benchmark::State& state) {
  for (auto _ : state) {
    for (const FixedCase& c : kResults) {
      std::string text = ringcore::FormatFixed(c.value, c.pattern);
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * kResults.size());
  state.counters["calls"] = kResults.size();
}

void BM_FormatFixedBaseline(benchmark::State& state) {
  char buffer[64];
  for (auto _ : state) {
    for (const FixedCase& c : kResults) {
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, c.value,
                                        std::chars_format::fixed, ringcore::DecimalsOf(c.pattern));
      benchmark::DoNotOptimize(result.ptr);
    }
  }
  state.SetItemsProcessed(state.iterations() * kResults.size());
  state.counters["calls"] = kResults.size();
}

void BM_FormatGeneral(benchmark::State& state) {
  for (auto _ : state) {
    for (const double value : kGeneralValues) {
      std::string text = ringcore::FormatGeneral(value);
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * kGeneralValues.size());
  state.counters["calls"] = kGeneralValues.size();
}

void BM_FormatGeneralBaseline(benchmark::State& state) {
  char buffer[64];
  for (auto _ : state) {
    for (const double value : kGeneralValues) {
      const auto result =
          std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
      benchmark::DoNotOptimize(result.ptr);
    }
  }
  state.SetItemsProcessed(state.iterations() * kGeneralValues.size());
  state.counters["calls"] = kGeneralValues.size();
}

BENCHMARK(BM_ReadNumber);
BENCHMARK(BM_ReadNumberBaseline);
BENCHMARK(BM_ReadStrict);
BENCHMARK(BM_ReadStrictBaseline);
BENCHMARK(BM_FormatFixed);
BENCHMARK(BM_FormatFixedBaseline);
BENCHMARK(BM_FormatGeneral);
BENCHMARK(BM_FormatGeneralBaseline);

}  // namespace
