#include "first_paint_quit.h"
#include "ui/application.h"
#include "ui/program.h"

// The program's start-up, as app/main.cpp, ending after the first frame.
int main(int argc, char* argv[]) {
  ringcore::ui::Application app(argc, argv);
  ringcore::ui::Program program;
  ringcore::bench::FirstPaintQuit quit(program.Window());
  program.Show();
  return ringcore::ui::Application::exec();
}
