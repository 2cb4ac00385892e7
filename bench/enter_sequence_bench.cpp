#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "box_auto_closer.h"
#include "calc/advice_message.h"
#include "calc/winding.h"
#include "started_window.h"
#include "ui/advice_box.h"
#include "ui/window_geometry.h"

namespace {

using ringcore::FieldRef;
using ringcore::bench::BoxAutoCloser;
using ringcore::bench::Clock;
using ringcore::bench::Seconds;
using ringcore::testing::StartedWindow;

// The advice boxes closed as soon as they open, and the worked example typed.
struct EnterBench {
  EnterBench() { ringcore::bench::SetWorkedExample(w.Fields()); }
  StartedWindow w;
  BoxAutoCloser closer;
  QLineEdit* i0 = w.Edit(FieldRef::I0);
};

// Back to where a person presses Enter: the window active, I0 retyped (alternately 50
// and 60, so that IT changes too), PU as typed, the focus in I0.
bool PrepareEnter(StartedWindow& w, QLineEdit* i0, bool other) {
  w.Fields().SetText(FieldRef::PU, u"1.66");
  w.Fields().SetText(FieldRef::I0, other ? u"60" : u"50");
  if (!w.Activate()) {
    return false;
  }
  i0->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();
  return true;
}

// Enter in I0 with Calculate enabled: the focus moves to Calculate and the Enter
// sequence runs, its advice box included (opened, shown and closed at once).
void BM_EnterSequence(benchmark::State& state) {
  EnterBench bench;
  auto& [w, closer, i0] = bench;
  bool other = false;
  for (auto _ : state) {
    if (!PrepareEnter(w, i0, other)) {
      state.SkipWithError("the window did not become active");
      break;
    }
    other = !other;
    const int closed = closer.Closed();
    const auto start = Clock::now();
    QTest::keyClick(i0, Qt::Key_Return);
    state.SetIterationTime(Seconds(Clock::now() - start));
    if (closer.Closed() != closed + 1) {
      state.SkipWithError("the Enter sequence showed no advice box");
      break;
    }
  }
  if (w.Fields().GetText(FieldRef::N1) != u"749TS" || !w.ShowsFieldTexts()) {
    state.SkipWithError("the Enter sequence did not complete");
  }
}

// The advice box alone, as the Enter sequence opens it: after the steps before it (the
// focus on Calculate, N1 cleared and computed again), so that its event loop finds the
// same pending repaint of the window and handles it as the box inside the sequence does.
void BM_AdviceBoxOpenClose(benchmark::State& state) {
  EnterBench bench;
  auto& [w, closer, i0] = bench;
  QPushButton* calculate = w.Button(ringcore::ui::FocusControl::Command1);
  ringcore::ui::AdviceBox advice(&w.Window());
  const std::u16string prompt = ringcore::AdvicePrompt("5.892");  // the worked example's
  bool other = false;
  for (auto _ : state) {
    if (!PrepareEnter(w, i0, other)) {
      state.SkipWithError("the window did not become active");
      break;
    }
    other = !other;
    calculate->setFocus(Qt::OtherFocusReason);
    w.Fields().SetText(FieldRef::N1, u"");
    ringcore::ComputePrimaryTurns(w.Fields());
    const auto start = Clock::now();
    advice.ShowInformation(prompt, ringcore::kAdviceTitle);
    state.SetIterationTime(Seconds(Clock::now() - start));
  }
  if (closer.Closed() != static_cast<int>(state.iterations())) {
    state.SkipWithError("the advice box was not closed each time");
  }
}

BENCHMARK(BM_EnterSequence)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdviceBoxOpenClose)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

}  // namespace
