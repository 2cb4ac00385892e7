#include <QApplication>

#include "ui/application_setup.h"
#include "ui/program.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  ringcore::ui::SetUpApplication(app);
  ringcore::ui::Program program;
  program.Show();
  return QApplication::exec();
}
