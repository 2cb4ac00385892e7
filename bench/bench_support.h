#pragma once

#include <chrono>

#include <benchmark/benchmark.h>

namespace ringcore::bench {

using Clock = std::chrono::steady_clock;

// A measured span in seconds, as Google Benchmark's manual timing takes it.
inline double Seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// Runs `step` and gives its time alone as the iteration's, for a benchmark with manual
// timing whose iterations also do work that is not measured.
template <typename Step>
void TimeIteration(benchmark::State& state, Step&& step) {
  const auto start = Clock::now();
  step();
  state.SetIterationTime(Seconds(Clock::now() - start));
}

}  // namespace ringcore::bench
