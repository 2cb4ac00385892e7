#pragma once

#include <functional>

#include <QMessageBox>
#include <QString>
#include <QTimer>

#include "layout/window_geometry.h"
#include "model/field_ref.h"
#include "ui/program.h"

class QLineEdit;
class QPushButton;

namespace ringcore::test_support {

// The program started as app/main.cpp starts it (ui::Program: the engine's field set,
// the window over it), shown. The printer and the advice box may be replaced.
class StartedWindow {
 public:
  explicit StartedWindow(ui::ProgramServices services = {});

  // Makes the window the active one and waits for it; false when it did not become
  // active, which must stop the test: QVERIFY(w.Activate()). After a modal box has
  // closed a window system hands the activation back; the offscreen platform must be
  // told.
  [[nodiscard]] bool Activate();

  // The worked example typed as a person types it: the core walked in with Enter from
  // OD, then a click into I0 and its target. The focus is left in I0.
  void TypeWorkedExample();

  QLineEdit* Edit(FieldRef field) const;
  QPushButton* Button(ringcore::Button button) const;
  QString Text(FieldRef field) const;
  // Whether every shown field's control shows exactly the field set's text.
  bool ShowsFieldTexts() const;

  FieldSet& Fields() { return m_program.Fields(); }
  ui::Form1& Window() { return m_program.Window(); }

 private:
  ui::Program m_program;
};

// Keys go where a person's keys go: to the widget that has the focus.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Type(const QString& text);
// The object name of the widget that has the focus, empty when none has.
QString FocusName();

// Waits for the next modal box, hands it to `inspect`, then closes it with its OK button,
// as a person would. Arm it before the action that opens the box.
class ModalWatcher {
 public:
  explicit ModalWatcher(std::function<void(QMessageBox&)> inspect);
  int Seen() const { return m_seen; }

 private:
  void Check();

  std::function<void(QMessageBox&)> m_inspect;
  QTimer m_timer;
  int m_seen = 0;
};

}  // namespace ringcore::test_support
