#pragma once

#include <memory>

#include <QObject>

namespace ringcore::test_support {

// The QtTest suite of one GUI test executable. Its source defines this, giving its test
// object; the one main of the GUI suites (gui_suite_main.cpp, which every suite links)
// starts the application as the program does and then runs the suite with QtTest's
// command line.
std::unique_ptr<QObject> CreateSuite();

}  // namespace ringcore::test_support
