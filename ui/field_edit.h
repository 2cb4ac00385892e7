#pragma once

#include <QLineEdit>

namespace ringcore::ui {

// A single-line field that reports GotFocus and KeyDown the way the key protocol
// expects them, and can keep a selection made on focus through the focusing click.
class FieldEdit : public QLineEdit {
  Q_OBJECT

 public:
  // Return and the keypad's Enter both arrive as this code.
  static constexpr int kEnterKeyCode = 13;

  explicit FieldEdit(QWidget* parent);

  // When set, the click that gives this field the focus leaves the selection that the
  // GotFocus handling made instead of placing the cursor.
  void SetKeepsSelectionOnFocusClick(bool keeps) { m_keepsSelectionOnFocusClick = keeps; }

 signals:
  // After the line edit's own focus handling (Qt selects all on Tab), so a handler has
  // the last word on the selection.
  void GotFocus(Qt::FocusReason reason);
  // Before the line edit handles the key; the key is neither changed nor consumed.
  void KeyDown(int keyCode, Qt::KeyboardModifiers modifiers);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool m_keepsSelectionOnFocusClick = false;
  bool m_focusedByMouse = false;    // the next press is the one that brought the focus
  bool m_holdingSelection = false;  // ignore this press's move and release
};

}  // namespace ringcore::ui
