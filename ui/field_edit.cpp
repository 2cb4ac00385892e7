#include "ui/field_edit.h"

#include <limits>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "calc/key_rules.h"

namespace ringcore::ui {

FieldEdit::FieldEdit(QWidget* parent) : QLineEdit(parent) {
  // No field limits its text; QLineEdit would cut it at 32767 characters.
  setMaxLength(std::numeric_limits<int>::max());
  ShowSelection(false);
}

void FieldEdit::SetPresentation(const layout::Presentation& presentation) {
  const auto toColor = [](layout::Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); };
  QPalette colours = palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    if (presentation.text) {
      colours.setColor(group, QPalette::Text, toColor(*presentation.text));
    }
    if (presentation.background) {
      colours.setColor(group, QPalette::Base, toColor(*presentation.background));
    }
  }
  setPalette(colours);
  ShowSelection(hasFocus());
  setAlignment(presentation.alignment == layout::Alignment::Center
                   ? Qt::AlignCenter
                   : Qt::AlignLeft | Qt::AlignVCenter);
}

void FieldEdit::ShowSelection(bool shown) {
  // An unseen selection is painted in the field's own colours. A disabled field never has
  // the focus, so its selection is never seen: on paper neither.
  QPalette colours = palette();
  colours.setColor(QPalette::Disabled, QPalette::Highlight,
                   colours.color(QPalette::Disabled, QPalette::Base));
  colours.setColor(QPalette::Disabled, QPalette::HighlightedText,
                   colours.color(QPalette::Disabled, QPalette::Text));
  const QPalette standard = QApplication::palette(this);
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    colours.setColor(
        group, QPalette::Highlight,
        shown ? standard.color(group, QPalette::Highlight) : colours.color(group, QPalette::Base));
    colours.setColor(group, QPalette::HighlightedText,
                     shown ? standard.color(group, QPalette::HighlightedText)
                           : colours.color(group, QPalette::Text));
  }
  setPalette(colours);
}

bool FieldEdit::event(QEvent* event) {
  // QLineEdit drops the selection of every unfocused field when its window is activated
  // again, so after the advice box or a trip to another window the fields selected on
  // the last GotFocus would no longer be replaced by typing. Only that handling is
  // skipped; the widget's own (repaint for the active colours) still runs.
  if (event->type() == QEvent::WindowActivate) {
    return QWidget::event(event);
  }
  return QLineEdit::event(event);
}

void FieldEdit::focusInEvent(QFocusEvent* event) {
  ShowSelection(true);
  QLineEdit::focusInEvent(event);
  m_focusedByMouse = event->reason() == Qt::MouseFocusReason;
  emit GotFocus(event->reason());
}

void FieldEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A context menu leaves the field focused in all but name; its selection stays shown.
  if (event->reason() != Qt::PopupFocusReason) {
    ShowSelection(false);
  }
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
