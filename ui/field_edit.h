#pragma once

#include <QLineEdit>

#include "layout/field_presentation.h"

namespace ringcore::ui {

// A single-line field that reports GotFocus and KeyDown the way the key protocol
// expects them, and can keep a selection made on focus through the focusing click.
// As desktop edit fields do, it shows its selection only while it has the focus: the
// key protocol selects the texts of eleven fields at once, and only the focused one's
// selection may show, on screen and on paper. The others keep theirs, unseen, so that
// typing into a field that gets the focus replaces its text.
class FieldEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit FieldEdit(QWidget* parent);

  // The field's colours and alignment (field_presentation.h). The colours hold in every colour
  // group, so that the disabled VT and IT stay blue and readable.
  void SetPresentation(const layout::Presentation& presentation);

  // When set, the click that gives this field the focus leaves the selection that the
  // GotFocus handling made instead of placing the cursor.
  void SetKeepsSelectionOnFocusClick(bool keeps) { m_keepsSelectionOnFocusClick = keeps; }

 signals:
  // After the line edit's own focus handling (Qt selects all on Tab), so a handler has
  // the last word on the selection.
  void GotFocus(Qt::FocusReason reason);
  // Before the line edit handles the key; the key is neither changed nor consumed.
  // Return and the keypad's Enter both arrive as kEnterKeyCode.
  void KeyDown(int keyCode, Qt::KeyboardModifiers modifiers);

 protected:
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ShowSelection(bool shown);

  bool m_keepsSelectionOnFocusClick = false;
  bool m_focusedByMouse = false;    // the next press is the one that brought the focus
  bool m_holdingSelection = false;  // ignore this press's move and release
};

}  // namespace ringcore::ui
