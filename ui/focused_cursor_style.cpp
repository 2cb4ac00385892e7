/*
 * Answers one style hint itself in one case and leaves the rest to the base style.
 */
#include "ui/focused_cursor_style.h"

#include <QApplication>
#include <QWidget>

namespace ringcore::ui {

FocusedCursorStyle::FocusedCursorStyle(QObject* parent)
    : QProxyStyle(QApplication::style()->name()) {
  setParent(parent);
}

int FocusedCursorStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                  QStyleHintReturn* returnData) const {
  // With no widget given the focus is unknown, so the base style decides.
  if (hint == SH_BlinkCursorWhenTextSelected && widget != nullptr && !widget->hasFocus()) {
    return 0;
  }
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace ringcore::ui
