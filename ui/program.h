#pragma once

#include <memory>

#include "calc/engine.h"
#include "calc/message_sink.h"
#include "model/field_set.h"
#include "ui/form1.h"
#include "ui/window_printer.h"

class QWindow;

namespace ringcore::ui {

// What a test or a benchmark may put in place of the real thing; the program itself
// takes the defaults.
struct ProgramServices {
  WindowPrinter printer;            // default: the system's default printer
  MessageSink* messages = nullptr;  // default: the advice box over the window
};

// The running program: the engine's field set, created before the window with
// RecomputeCore as its Change handler and kept until the end, and the window bound to
// it, kept out of the task bar. The program, the GUI tests and the window benchmarks
// all start it this way. Lives for the whole event loop.
class Program {
 public:
  explicit Program(ProgramServices services = {});
  ~Program();

  FieldSet& Fields() { return m_engine.Fields(); }
  const FieldSet& Fields() const { return m_engine.Fields(); }
  Form1& Window() { return m_window; }
  const Form1& Window() const { return m_window; }
  void Show() { m_window.show(); }

 private:
  Engine m_engine;
  std::unique_ptr<QWindow> m_taskbarOwner;  // outlives the window it owns, where there is one
  Form1 m_window;
};

}  // namespace ringcore::ui
