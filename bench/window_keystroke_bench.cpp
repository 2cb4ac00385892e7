#include <cstddef>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "started_window.h"
#include "worked_example.h"

namespace {

using ringcore::FieldRef;
using ringcore::bench::TimeIteration;
using ringcore::test_support::StartedWindow;

// The worked example in the active window, the caret at the end of OD and nothing
// selected, as after typing its text; nullptr when the window did not become active.
QLineEdit* StartAtEndOfOd(StartedWindow& w, benchmark::State& state) {
  if (!w.Activate()) {
    state.SkipWithError("the window did not become active");
    return nullptr;
  }
  ringcore::test_support::EnterWorkedExample(w.Fields());
  QLineEdit* od = w.Edit(FieldRef::OD);
  od->setFocus(Qt::OtherFocusReason);
  od->end(false);
  QCoreApplication::processEvents();
  return od;
}

// Keys alternately make OD ten times longer and back: a 0 typed, then taken back with
// Backspace, LE following from 25.12CM to 166.42CM and back. Each is one key event, press
// and release, handled synchronously: when keyClick returns, the binding has put every
// new text into its control. With `withRepaint`, the figure also holds the event
// processing that paints the window; without, that runs between the keys, untimed.
void TypeIntoOd(benchmark::State& state, StartedWindow& w, QLineEdit* od, bool withRepaint) {
  QLineEdit* le = w.Edit(FieldRef::LE);
  bool longer = false;
  for (auto _ : state) {
    TimeIteration(state, [&] {
      QTest::keyClick(od, longer ? Qt::Key_Backspace : Qt::Key_0);
      if (withRepaint) {
        QCoreApplication::processEvents();
      }
    });
    if (!withRepaint) {
      QCoreApplication::processEvents();
    }
    longer = !longer;
    if (le->text() != QLatin1String(longer ? "166.42CM" : "25.12CM")) {
      state.SkipWithError("LE does not follow OD");
      break;
    }
  }
}

// Keystrokes in the worked example's OD (100 -> 1000 -> 100).
void BM_WindowKeystroke(benchmark::State& state, bool withRepaint) {
  StartedWindow w;
  QLineEdit* od = StartAtEndOfOd(w, state);
  if (od == nullptr) {
    return;
  }
  TypeIntoOd(state, w, od, withRepaint);
  if (!w.ShowsFieldTexts()) {
    state.SkipWithError("a control does not show its field's text");
  }
}

// A keystroke after `range(0)` Mi characters were pasted into OD with Ctrl+V: leading
// zeros, then 100, so that every read of OD scans the whole text and each keystroke
// still changes OD's value. The repaint between keys is not part of the figure.
void BM_WindowKeystrokeAfterPaste(benchmark::State& state) {
  const auto size = static_cast<qsizetype>(state.range(0)) << 20;
  StartedWindow w;
  QLineEdit* od = StartAtEndOfOd(w, state);
  if (od == nullptr) {
    return;
  }
  QString pasted(size - 3, QLatin1Char('0'));
  pasted += QLatin1String("100");
  QApplication::clipboard()->setText(pasted);
  od->selectAll();
  QTest::keyClick(od, Qt::Key_V, Qt::ControlModifier);
  QCoreApplication::processEvents();
  if (w.Fields().GetText(FieldRef::OD).size() != static_cast<std::size_t>(size)) {
    state.SkipWithError("the paste did not reach OD");
    return;
  }
  TypeIntoOd(state, w, od, false);
}

BENCHMARK_CAPTURE(BM_WindowKeystroke, call, false)
    ->UseManualTime()
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WindowKeystroke, with_repaint, true)
    ->UseManualTime()
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowKeystrokeAfterPaste)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->UseManualTime()
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);

}  // namespace
