/*
 * Creates the application object before any widget, then runs the event loop.
 */
#include "ui/application.h"
#include "ui/program.h"

int main(int argc, char* argv[]) {
  ringcore::ui::Application app(argc, argv);
  ringcore::ui::Program program;
  program.Show();
  return ringcore::ui::Application::exec();
}
