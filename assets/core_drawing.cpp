#include "assets/core_drawing.h"

#include "assets/fonts.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace ringcore::assets {
namespace {

// Front view: the ring's centre and radii, in pixels.
constexpr QPointF kCentre(62.5, 98.5);
constexpr double kOuterRadius = 42;
constexpr double kInnerRadius = 24;

// Side section: the ring's height across, its outer diameter down; the wall's two cuts
// are its top and bottom 18 px.
constexpr QRectF kSection(137.5, 56.5, 26, 84);
constexpr double kWall = 18;

// Hatching: 45 degree lines, 7 px apart along the horizontal, thin.
constexpr double kHatchStep = 7;
constexpr double kHatchWidth = 0.8;

// A dimension line spans [left, right] at height y, with its text above the middle and
// extension lines from a little above it down to `extendTo`.
struct Dimension {
  double left;
  double right;
  double y;
  double extendTo;
  const char* text;
};

constexpr Dimension kOuter{20.5, 104.5, 20.5, 96.5, "OD"};
constexpr Dimension kInner{38.5, 86.5, 39.5, 96.5, "ID"};
constexpr Dimension kHeight{137.5, 163.5, 39.5, 54.5, "HT"};
constexpr double kExtensionOverhang = 3;  // extension lines start this far above the line
constexpr double kArrowLength = 5;
constexpr double kArrowHalfWidth = 1.75;
constexpr double kTextGap = 3.5;  // from the text's baseline down to the line

// Hatches the area of `region` with lines rising to the right, covering `bounds`.
void Hatch(QPainter& painter, const QPainterPath& region, const QRectF& bounds) {
  painter.save();
  painter.setClipPath(region, Qt::IntersectClip);
  painter.setPen(QPen(Qt::black, kHatchWidth, Qt::SolidLine, Qt::FlatCap));
  for (double x = bounds.left() - bounds.height(); x < bounds.right(); x += kHatchStep) {
    painter.drawLine(QPointF(x, bounds.bottom()), QPointF(x + bounds.height(), bounds.top()));
  }
  painter.restore();
}

void DrawDimension(QPainter& painter, const Dimension& d) {
  painter.setPen(QPen(Qt::black, 1));
  painter.drawLine(QPointF(d.left, d.y - kExtensionOverhang), QPointF(d.left, d.extendTo));
  painter.drawLine(QPointF(d.right, d.y - kExtensionOverhang), QPointF(d.right, d.extendTo));
  painter.drawLine(QPointF(d.left, d.y), QPointF(d.right, d.y));
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  painter.drawPolygon(
      QPolygonF({QPointF(d.left, d.y), QPointF(d.left + kArrowLength, d.y - kArrowHalfWidth),
                 QPointF(d.left + kArrowLength, d.y + kArrowHalfWidth)}));
  painter.drawPolygon(
      QPolygonF({QPointF(d.right, d.y), QPointF(d.right - kArrowLength, d.y - kArrowHalfWidth),
                 QPointF(d.right - kArrowLength, d.y + kArrowHalfWidth)}));
  painter.setBrush(Qt::NoBrush);
  painter.setPen(Qt::black);
  const QString text = QString::fromLatin1(d.text);
  const double width = painter.fontMetrics().horizontalAdvance(text);
  painter.drawText(QPointF((d.left + d.right - width) / 2, d.y - kTextGap), text);
}

}  // namespace

void DrawCoreDrawing(QPainter& painter) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(QRect(QPoint(0, 0), kCoreDrawingSize), Qt::white);

  // The ring, hatched but where the ID extension lines cross it, so they stay readable.
  QPainterPath ring;
  ring.addEllipse(kCentre, kOuterRadius, kOuterRadius);
  ring.addEllipse(kCentre, kInnerRadius, kInnerRadius);
  QPainterPath gaps;
  for (const double x : {kInner.left, kInner.right}) {
    gaps.addRect(QRectF(x - 1.5, kCentre.y() - kOuterRadius, 3, 2 * kOuterRadius));
  }
  const QRectF ringBounds(kCentre.x() - kOuterRadius, kCentre.y() - kOuterRadius, 2 * kOuterRadius,
                          2 * kOuterRadius);
  Hatch(painter, ring.subtracted(gaps), ringBounds);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawEllipse(kCentre, kOuterRadius, kOuterRadius);
  painter.drawEllipse(kCentre, kInnerRadius, kInnerRadius);

  // The section: the cuts through the wall hatched, the hole between them blank.
  const QRectF topCut(kSection.left(), kSection.top(), kSection.width(), kWall);
  const QRectF bottomCut(kSection.left(), kSection.bottom() - kWall, kSection.width(), kWall);
  for (const QRectF& cut : {topCut, bottomCut}) {
    QPainterPath path;
    path.addRect(cut);
    Hatch(painter, path, cut);
  }
  // Antialiasing throughout: a 1 px line on a half-pixel coordinate then covers exactly
  // one row of device pixels at 1x and two at 2x, so the straight lines stay crisp.
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(kSection);
  painter.drawLine(topCut.bottomLeft(), topCut.bottomRight());
  painter.drawLine(bottomCut.topLeft(), bottomCut.topRight());

  // The program's own face, so that the letters look alike on every system and no
  // further face has to be opened at start-up.
  QFont font(QString::fromUtf8(kSansFamily));
  font.setPixelSize(10);
  painter.setFont(font);
  for (const Dimension& d : {kOuter, kInner, kHeight}) {
    DrawDimension(painter, d);
  }
  painter.restore();
}

}  // namespace ringcore::assets
