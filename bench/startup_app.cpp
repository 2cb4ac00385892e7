#include <QApplication>

#include "first_paint_quit.h"
#include "ui/application_setup.h"
#include "ui/program.h"

// The program's start-up, as app/main.cpp, ending after the first frame.
int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  ringcore::ui::SetUpApplication(app);
  ringcore::ui::Program program;
  ringcore::bench::FirstPaintQuit quit(program.Window());
  program.Show();
  return QApplication::exec();
}
