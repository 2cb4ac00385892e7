#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>

#include "first_paint_quit.h"
#include "ui/application.h"
#include "ui/program.h"

// The program's start-up, as app/main.cpp, timed phase by phase up to the first painted
// frame: ui::Application's two steps are taken one at a time so that they are timed apart.
// Prints one line of phase names and milliseconds: the application object (with the
// platform plugin), the application set-up (fonts, translation, icon), the engine and the
// window with its controls, and showing it up to its first painted frame.
int main(int argc, char* argv[]) {
  QElapsedTimer clock;
  clock.start();
  QApplication app(argc, argv);
  const qint64 application = clock.nsecsElapsed();
  ringcore::ui::SetUpApplication();
  const qint64 setUp = clock.nsecsElapsed();
  ringcore::ui::Program program;
  const qint64 window = clock.nsecsElapsed();
  ringcore::bench::FirstPaintQuit quit(program.Window());
  program.Show();
  const int status = QApplication::exec();
  const qint64 painted = clock.nsecsElapsed();
  std::printf(
      "application_object %.2f fonts_translation_icon %.2f engine_and_window_controls %.2f "
      "show_to_first_paint %.2f\n",
      application / 1e6, (setUp - application) / 1e6, (window - setUp) / 1e6,
      (painted - window) / 1e6);
  return status;
}
