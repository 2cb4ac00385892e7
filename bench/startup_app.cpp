#include <QApplication>

#include "calc/core_geometry.h"
#include "first_paint_quit.h"
#include "model/field_set.h"
#include "ui/application_setup.h"
#include "ui/form1.h"
#include "ui/taskbar_hint.h"

// The program's start-up, step for step as app/main.cpp, ending after the first frame.
int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  ringcore::ui::SetUpApplication(app);

  ringcore::FieldSet fields;
  ringcore::InstallRecomputeCore(fields);

  ringcore::ui::Form1 window(fields);
  ringcore::ui::SetSkipTaskbar(window);
  ringcore::bench::FirstPaintQuit quit(window);
  window.show();
  return QApplication::exec();
}
