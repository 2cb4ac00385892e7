#include "ui/core_drawing_view.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

#include "assets/core_drawing.h"
#include "texts/texts.h"

namespace ringcore::ui {

CoreDrawingView::CoreDrawingView(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(texts::DrawingName());
  setAccessibleDescription(texts::DrawingDescription());
}

void CoreDrawingView::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  const QRect inside = contentsRect();
  painter.setClipRect(inside);
  // The save and restore confine the shift to the drawing; the focus rectangle below is given in
  // widget coordinates, and the clip stays for both.
  painter.save();
  painter.translate(inside.topLeft());
  assets::DrawCoreDrawing(painter);
  painter.restore();
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = inside.adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
}

}  // namespace ringcore::ui
