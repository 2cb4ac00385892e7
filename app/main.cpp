#include "ui/application.h"
#include "ui/program.h"

#ifdef _WIN32
#include "app/running_mutex.h"
#endif

int main(int argc, char* argv[]) {
#ifdef _WIN32
  ringcore::app::HoldRunningMutex();
#endif
  ringcore::ui::Application app(argc, argv);
  ringcore::ui::Program program;
  program.Show();
  return ringcore::ui::Application::exec();
}
