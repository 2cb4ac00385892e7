#include "ui/field_edit.h"

#include <limits>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace ringcore::ui {

FieldEdit::FieldEdit(QWidget* parent) : QLineEdit(parent) {
  // No field limits its text; QLineEdit would cut it at 32767 characters.
  setMaxLength(std::numeric_limits<int>::max());
}

void FieldEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  m_focusedByMouse = event->reason() == Qt::MouseFocusReason;
  emit GotFocus(event->reason());
}

void FieldEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const int code = key == Qt::Key_Return || key == Qt::Key_Enter ? kEnterKeyCode : key;
  emit KeyDown(code, event->modifiers());
  QLineEdit::keyPressEvent(event);
}

void FieldEdit::mousePressEvent(QMouseEvent* event) {
  const bool focusing = m_focusedByMouse;
  m_focusedByMouse = false;
  if (focusing && m_keepsSelectionOnFocusClick && event->button() == Qt::LeftButton) {
    m_holdingSelection = true;
    event->accept();
    return;
  }
  QLineEdit::mousePressEvent(event);
}

void FieldEdit::mouseMoveEvent(QMouseEvent* event) {
  if (m_holdingSelection) {
    event->accept();
    return;
  }
  QLineEdit::mouseMoveEvent(event);
}

void FieldEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (m_holdingSelection && event->button() == Qt::LeftButton) {
    m_holdingSelection = false;
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

}  // namespace ringcore::ui
