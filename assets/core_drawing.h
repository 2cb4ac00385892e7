#pragma once

#include <QSize>

class QPainter;

namespace ringcore::assets {

// The dimension drawing of a ring core, 189 x 150 device-independent pixels.
inline constexpr QSize kCoreDrawingSize(189, 150);

// Draws it with its top-left corner at the painter's origin: black lines on white, the
// front view of the ring (hatched between its two circles, the hole blank) under the
// dimension lines OD and ID, and on the right the section seen from the side (its two
// cuts through the wall hatched) under the dimension line HT. Vector strokes, so it is
// sharp at any device pixel ratio and on paper.
void DrawCoreDrawing(QPainter& painter);

}  // namespace ringcore::assets
