#include <QTest>

#include "gui_suite.h"
#include "ui/application.h"

int main(int argc, char* argv[]) {
  ringcore::ui::Application app(argc, argv);
  const std::unique_ptr<QObject> suite = ringcore::test_support::CreateSuite();
  return QTest::qExec(suite.get(), argc, argv);
}
