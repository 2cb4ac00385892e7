#include <cstddef>
#include <string>

#include <benchmark/benchmark.h>

#include "calc/engine.h"
#include "model/field_set.h"

namespace {

using ringcore::Engine;
using ringcore::FieldRef;
using ringcore::FieldSet;

// ID 60 and HT 40 typed; OD then goes 100 -> 1000 -> 100, one key at a time. Each step
// changes LE, AE, G and LMIN: the write of OD and those four writes raise Change, so
// RecomputeCore runs five times, nested.
void TypeCore(FieldSet& fields) {
  fields.SetText(FieldRef::ID, u"60");
  fields.SetText(FieldRef::HT, u"40");
}

// The number of RecomputeCore runs that one keystroke in OD causes, counted on a field
// set of its own, so that the measured one carries no extra handler.
int RunsPerKeystroke() {
  Engine engine;
  FieldSet& fields = engine.Fields();
  TypeCore(fields);
  fields.SetText(FieldRef::OD, u"100");
  int runs = 0;
  fields.SubscribeChange([&runs](int) { ++runs; });
  fields.SetText(FieldRef::OD, u"1000");
  return runs;
}

void BM_EngineKeystroke(benchmark::State& state) {
  Engine engine;
  FieldSet& fields = engine.Fields();
  TypeCore(fields);
  fields.SetText(FieldRef::OD, u"100");
  bool longer = false;
  for (auto _ : state) {
    longer = !longer;
    fields.SetText(FieldRef::OD, longer ? u"1000" : u"100");
  }
  if (fields.GetText(FieldRef::LE) != (longer ? u"166.42CM" : u"25.12CM")) {
    state.SkipWithError("LE does not follow OD");
  }
  state.counters["recompute_runs"] = RunsPerKeystroke();
}

// A keystroke at the end of a pasted OD of `range(0)` Mi characters: leading zeros, then
// 100, so that every read of OD scans the whole text and the keystroke (a 0 typed, then
// taken back) still changes the value and runs the nested RecomputeCore.
void BM_EngineKeystrokeAfterPaste(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0)) << 20;
  std::u16string pasted(size - 3, u'0');
  pasted += u"100";
  const std::u16string typed = pasted + u"0";
  Engine engine;
  FieldSet& fields = engine.Fields();
  TypeCore(fields);
  fields.SetText(FieldRef::OD, pasted);
  bool longer = false;
  for (auto _ : state) {
    longer = !longer;
    fields.SetText(FieldRef::OD, longer ? typed : pasted);
  }
  if (fields.GetText(FieldRef::LE) != (longer ? u"166.42CM" : u"25.12CM")) {
    state.SkipWithError("LE does not follow OD");
  }
}

BENCHMARK(BM_EngineKeystroke);
BENCHMARK(BM_EngineKeystrokeAfterPaste)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
