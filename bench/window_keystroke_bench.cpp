#include <cstddef>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "started_window.h"

namespace {

using ringcore::FieldRef;
using ringcore::bench::Clock;
using ringcore::bench::Seconds;
using ringcore::testing::StartedWindow;

// The worked example in the active window, the caret at the end of OD and nothing
// selected, as after typing its text; nullptr when the window did not become active.
QLineEdit* StartAtEndOfOd(StartedWindow& w, benchmark::State& state) {
  if (!w.Activate()) {
    state.SkipWithError("the window did not become active");
    return nullptr;
  }
  ringcore::bench::SetWorkedExample(w.Fields());
  QLineEdit* od = w.Edit(FieldRef::OD);
  od->setFocus(Qt::OtherFocusReason);
  od->end(false);
  QCoreApplication::processEvents();
  return od;
}

// Keys alternately make OD 100 -> 1000 -> 100: a 0 typed, then taken back with
// Backspace. Each is one key event, press and release, handled synchronously: when
// keyClick returns, the binding has put every new text into its control. With
// `withRepaint`, the figure also holds the event processing that paints the window.
void BM_WindowKeystroke(benchmark::State& state, bool withRepaint) {
  StartedWindow w;
  QLineEdit* od = StartAtEndOfOd(w, state);
  if (od == nullptr) {
    return;
  }
  QLineEdit* le = w.Edit(FieldRef::LE);
  bool longer = false;
  for (auto _ : state) {
    const auto start = Clock::now();
    QTest::keyClick(od, longer ? Qt::Key_Backspace : Qt::Key_0);
    const auto typed = Clock::now();
    QCoreApplication::processEvents();
    const auto painted = Clock::now();
    state.SetIterationTime(Seconds((withRepaint ? painted : typed) - start));
    longer = !longer;
    if (le->text() != QLatin1String(longer ? "166.42CM" : "25.12CM")) {
      state.SkipWithError("LE does not follow OD");
      break;
    }
  }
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
  QLineEdit* le = w.Edit(FieldRef::LE);
  bool longer = false;
  for (auto _ : state) {
    const auto start = Clock::now();
    QTest::keyClick(od, longer ? Qt::Key_Backspace : Qt::Key_0);
    state.SetIterationTime(Seconds(Clock::now() - start));
    QCoreApplication::processEvents();
    longer = !longer;
    if (le->text() != QLatin1String(longer ? "166.42CM" : "25.12CM")) {
      state.SkipWithError("LE does not follow OD");
      break;
    }
  }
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
