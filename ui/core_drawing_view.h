#pragma once

#include <QFrame>
#include <QSvgRenderer>

namespace ringcore::ui {

// The dimension drawing of a ring core (189 x 150 px at 96 dpi), drawn from vector
// data at its top-left corner, unscaled, so it stays crisp at any device pixel ratio.
// It takes the focus; nothing in it reacts to keys.
class CoreDrawingView : public QFrame {
  Q_OBJECT

 public:
  explicit CoreDrawingView(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSvgRenderer m_renderer;
};

}  // namespace ringcore::ui
