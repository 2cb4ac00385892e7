#pragma once

#include <QFrame>

namespace ringcore::ui {

// Picture1: the dimension drawing of a ring core (189 x 150 px at 96 dpi) at its
// top-left corner, unscaled, drawn as vector strokes, so it stays crisp at any device
// pixel ratio.
// It takes the focus; nothing in it reacts to keys.
class CoreDrawingView : public QFrame {
  Q_OBJECT

 public:
  explicit CoreDrawingView(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace ringcore::ui
