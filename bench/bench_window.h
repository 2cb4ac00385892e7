#pragma once

#include <memory>

#include "model/field_set.h"
#include "ui/form1.h"

class QLineEdit;

namespace ringcore::bench {

// A started program as app/main.cpp makes it: the field set with RecomputeCore and the
// window, shown and active.
class BenchWindow {
 public:
  BenchWindow();
  ~BenchWindow();

  // A window system hands the activation back after a modal box; offscreen must be told.
  // Whether the window is active afterwards.
  bool Activate() const;
  // The worked example: OD 100, ID 60, HT 40 and I0 50 typed, Calculate enabled.
  void TypeWorkedExample();
  // Whether every visible field's control shows the field set's text.
  bool ShowsFieldTexts() const;

  QLineEdit* Edit(const char* objectName) const;
  FieldSet& Fields() { return m_fields; }
  ui::Form1& Window() { return *m_window; }

 private:
  FieldSet m_fields;
  std::unique_ptr<ui::Form1> m_window;
};

}  // namespace ringcore::bench
