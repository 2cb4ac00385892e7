#include <QCoreApplication>

#include "ui/application.h"
#include "ui/command_line.h"
#include "ui/program.h"

#ifdef _WIN32
#include "app/running_mutex.h"
#endif

int main(int argc, char* argv[]) {
  // The command line is read before the window's application object exists, so that
  // --help and --version need no display.
  ringcore::ui::StartRequest request;
  {
    const QCoreApplication reader(argc, argv);
    request = ringcore::ui::ReadCommandLine(QCoreApplication::arguments());
  }
  if (request.exitStatus) {
    return *request.exitStatus;
  }
#ifdef _WIN32
  ringcore::app::HoldRunningMutex();
#endif
  ringcore::ui::Application app(argc, argv, request.language);
  ringcore::ui::Program program;
  program.Show();
  return ringcore::ui::Application::exec();
}
