#include "ui/program.h"

#include <QWindow>

#include "ui/taskbar_hint.h"

namespace ringcore::ui {

// Members are built in order: the field set is complete, its Change handler installed,
// before the window reads it.
Program::Program(ProgramServices services)
    : m_window(m_engine.Fields(), std::move(services.printer), services.messages) {
  m_taskbarOwner = KeepOutOfTaskbar(m_window);
}

Program::~Program() = default;

}  // namespace ringcore::ui
