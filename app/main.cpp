#include <QApplication>

#include "calc/core_geometry.h"
#include "model/field_set.h"
#include "ui/application_setup.h"
#include "ui/form1.h"
#include "ui/taskbar_hint.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  ringcore::ui::SetUpApplication(app);

  // The whole state, created before the window and kept until the program ends.
  ringcore::FieldSet fields;
  ringcore::InstallRecomputeCore(fields);

  ringcore::ui::Form1 window(fields);
  ringcore::ui::SetSkipTaskbar(window);
  window.show();
  return QApplication::exec();
}
