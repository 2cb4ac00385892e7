#include "ui/core_drawing_view.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

namespace ringcore::ui {
namespace {

constexpr QSizeF kDrawingSize(189, 150);

}  // namespace

CoreDrawingView::CoreDrawingView(QWidget* parent)
    : QFrame(parent), m_renderer(QStringLiteral(":/assets/core-drawing.svg")) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(QStringLiteral("铁芯尺寸示意图"));
  setAccessibleDescription(
      QStringLiteral("环形铁芯的正视图和侧面剖视图，标注外径OD、内径ID和高度HT"));
}

void CoreDrawingView::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  const QRect inside = contentsRect();
  painter.setClipRect(inside);
  m_renderer.render(&painter, QRectF(inside.topLeft(), kDrawingSize));
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = inside.adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
}

}  // namespace ringcore::ui
