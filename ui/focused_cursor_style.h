#pragma once

#include <QProxyStyle>

namespace ringcore::ui {

// The application's style for the fields, with one rule changed: a field that does not
// have the focus shows no text cursor over its selection. QLineEdit switches its cursor
// on whenever its selection changes and the style lets a cursor blink over selected
// text; the key protocol selects the texts of eleven fields at once, and in the ones
// without the focus that cursor would never blink off again. Only the focused field may
// show where typing goes.
class FocusedCursorStyle : public QProxyStyle {
  Q_OBJECT

 public:
  // A fresh instance of the application's current style as the base: a proxy owns its
  // base, and the application keeps its own.
  explicit FocusedCursorStyle(QObject* parent);

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override;
};

}  // namespace ringcore::ui
