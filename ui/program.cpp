#include "ui/program.h"

#include "calc/core_geometry.h"
#include "ui/taskbar_hint.h"

namespace ringcore::ui {
namespace {

FieldSet& WithRecomputeCore(FieldSet& fields) {
  InstallRecomputeCore(fields);
  return fields;
}

}  // namespace

// The field set is complete, its Change handler installed, before the window reads it.
Program::Program() : m_window(WithRecomputeCore(m_fields)) {
  SetSkipTaskbar(m_window);
}

}  // namespace ringcore::ui
