#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QPolygonF>

namespace assetgen {

/// A transparent ARGB image to paint on.
QImage blankImage(int width, int height);

/// The ground diamond of a w x h tile whose top-left corner is at `origin`.
QPolygonF diamond(QPointF origin, double w, double h);

/// Paints an isometric block standing on `base` (a diamond: top, right, bottom, left) raised by
/// `height` pixels, with the top and the two visible sides in their own colours.
void drawBlock(QPainter& p, const QPolygonF& base, double height, QColor top, QColor left, QColor right);

/// A painter transform that maps the unit square (a along `along`, b up `up`) onto a wall or roof face
/// starting at `origin`; shapes drawn in unit coordinates then lie on that face.
QTransform faceTransform(QPointF origin, QPointF along, QPointF up);

/// A soft ground shadow ellipse.
void drawShadow(QPainter& p, QPointF centre, double rx, double ry, int alpha = 70);

}  // namespace assetgen
