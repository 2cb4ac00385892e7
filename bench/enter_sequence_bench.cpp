#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "box_auto_closer.h"
#include "calc/winding.h"
#include "layout/window_geometry.h"
#include "started_window.h"
#include "ui/advice_box.h"
#include "worked_example.h"

namespace {

using ringcore::FieldRef;
using ringcore::FieldSet;
using ringcore::bench::BoxAutoCloser;
using ringcore::bench::TimeIteration;
using ringcore::test_support::StartedWindow;

// The advice boxes closed as soon as they open, and the worked example typed.
class EnterBench {
 public:
  EnterBench() { ringcore::test_support::EnterWorkedExample(w.Fields()); }

  // Back to where a person presses Enter: the window active, I0 retyped (alternately 50
  // and 60 from one iteration to the next, so that IT changes too), PU as typed, the
  // focus in I0. False, with the run stopped, when the window did not become active.
  bool PrepareEnter(benchmark::State& state) {
    w.Fields().SetText(FieldRef::PU, u"1.66");
    w.Fields().SetText(FieldRef::I0, m_other ? u"60" : u"50");
    m_other = !m_other;
    if (!w.Activate()) {
      state.SkipWithError("the window did not become active");
      return false;
    }
    i0->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    return true;
  }

  StartedWindow w;
  BoxAutoCloser closer;
  QLineEdit* i0 = w.Edit(FieldRef::I0);

 private:
  bool m_other = false;
};

// Enter in I0 with Calculate enabled: the focus moves to Calculate and the Enter
// sequence runs, its advice box included (opened, shown and closed at once).
void BM_EnterSequence(benchmark::State& state) {
  EnterBench bench;
  for (auto _ : state) {
    if (!bench.PrepareEnter(state)) {
      break;
    }
    const int closed = bench.closer.Closed();
    TimeIteration(state, [&bench] { QTest::keyClick(bench.i0, Qt::Key_Return); });
    if (bench.closer.Closed() != closed + 1) {
      state.SkipWithError("the Enter sequence showed no advice box");
      break;
    }
  }
  if (bench.w.Fields().GetText(FieldRef::N1) != u"749TS" || !bench.w.ShowsFieldTexts()) {
    state.SkipWithError("the Enter sequence did not complete");
  }
}

// The advice box alone, as the Enter sequence opens it: after the steps before it (the
// focus on Calculate, N1 cleared and computed again), so that its event loop finds the
// same pending repaint of the window and handles it as the box inside the sequence does.
void BM_AdviceBoxOpenClose(benchmark::State& state) {
  EnterBench bench;
  FieldSet& fields = bench.w.Fields();
  QPushButton* calculate = bench.w.Button(ringcore::Button::Calculate);
  ringcore::ui::AdviceBox advice(&bench.w.Window());
  const ringcore::EngineMessage adviceMessage{ringcore::MessageId::CoreMaterialAdvice,
                                              "5.892"};  // the worked example's
  for (auto _ : state) {
    if (!bench.PrepareEnter(state)) {
      break;
    }
    calculate->setFocus(Qt::OtherFocusReason);
    fields.SetText(FieldRef::N1, u"");
    ringcore::ComputePrimaryTurns(fields);
    TimeIteration(state, [&] { advice.Show(adviceMessage); });
  }
  if (bench.closer.Closed() != static_cast<int>(state.iterations())) {
    state.SkipWithError("the advice box was not closed each time");
  }
}

BENCHMARK(BM_EnterSequence)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdviceBoxOpenClose)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

}  // namespace
