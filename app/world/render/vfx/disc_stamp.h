#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

namespace vfx {

/// Draws an antialiased filled disc as a copy of one rendered before: discs are kept per colour and
/// device radius (in quarter pixels), and drawn at whole device pixels with the painter's opacity
/// times `alpha`. Many small discs a frame cost far less this way than as filled paths. Under a
/// rotated, sheared or unevenly scaled painter it draws the path instead.
void drawDiscStamp(QPainter& p, QPointF centre, double radius, QColor colour, double alpha);

/// The same for a disc whose colour fades from full at the centre to clear at the edge (a radial
/// gradient), kept and drawn the same way.
void drawFadingDiscStamp(QPainter& p, QPointF centre, double radius, QColor colour, double alpha);

}  // namespace vfx
