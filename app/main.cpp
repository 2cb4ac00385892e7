#include <cstdio>

#include <QCoreApplication>

#include "ui/application.h"
#include "ui/batch_command.h"
#include "ui/command_line.h"
#include "ui/exit_status.h"
#include "ui/program.h"

#ifdef _WIN32
#include "app/running_mutex.h"
#else
#include "ui/display_check.h"
#endif

int main(int argc, char* argv[]) {
  // The command line is read, and the display looked for, before the window's application
  // object exists, so that --help, --version and a batch need no display and a start
  // without one says so rather than abort inside Qt.
  ringcore::ui::StartRequest request;
  {
    const QCoreApplication reader(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    request = ringcore::ui::ReadCommandLine(arguments);
    if (!request.exitStatus && request.batch) {
#ifdef _WIN32
      // A batch has the program's files loaded as the window does.
      ringcore::app::HoldRunningMutex();
#endif
      return ringcore::ui::CodeOf(
          ringcore::ui::RunBatch(ringcore::ui::CommandName(arguments), *request.batch));
    }
#ifndef _WIN32
    if (!request.exitStatus) {
      if (const std::optional<QString> missing = ringcore::ui::MissingDisplay()) {
        const QString line = ringcore::ui::CommandName(arguments) + QLatin1String(": ") + *missing +
                             QLatin1Char('\n');
        std::fputs(line.toUtf8().constData(), stderr);
        // A start without a display ends as a command does: one line, status 1.
        request.exitStatus = ringcore::ui::CodeOf(ringcore::ui::ExitStatus::Failure);
      }
    }
#endif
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
