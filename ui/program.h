#pragma once

#include "model/field_set.h"
#include "ui/form1.h"

namespace ringcore::ui {

// The running program: the field set, created before the window with RecomputeCore as
// its Change handler and kept until the end, and the window bound to it, kept out of
// the task bar. Lives for the whole event loop.
class Program {
 public:
  Program();

  Form1& Window() { return m_window; }
  void Show() { m_window.show(); }

 private:
  FieldSet m_fields;
  Form1 m_window;
};

}  // namespace ringcore::ui
