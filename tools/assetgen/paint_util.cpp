/*
 * Painting helpers for isometric shapes: a transparent canvas, tile diamonds, raised blocks,
 * sheared faces and soft shadows. The diamond's corner order is what drawBlock() relies on.
 */
#include "paint_util.h"

#include <QTransform>

namespace assetgen {

QImage blankImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The origin is the top-left of the bounding box. Corners run top, right, bottom, left, as indices
// 0 to 3.
QPolygonF diamond(QPointF origin, double w, double h) {
    return QPolygonF({origin + QPointF(w / 2, 0), origin + QPointF(w, h / 2), origin + QPointF(w / 2, h),
                      origin + QPointF(0, h / 2)});
}

// The base must use the corner order of diamond(). The top is painted after the sides, and the
// outline last so that no fill covers it.
void drawBlock(QPainter& p, const QPolygonF& base, double height, QColor top, QColor left, QColor right) {
    const QPointF up(0, -height);
    p.setPen(Qt::NoPen);
    p.setBrush(left);
    p.drawPolygon(QPolygonF({base[3], base[2], base[2] + up, base[3] + up}));
    p.setBrush(right);
    p.drawPolygon(QPolygonF({base[2], base[1], base[1] + up, base[2] + up}));
    p.setBrush(top);
    p.drawPolygon(base.translated(up));
    p.setPen(QPen(QColor(0, 0, 0, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(base.translated(up));
    p.drawLine(base[2], base[2] + up);
}

// Maps (x, y) to origin + x * along + y * up.
QTransform faceTransform(QPointF origin, QPointF along, QPointF up) {
    return QTransform(along.x(), along.y(), up.x(), up.y(), origin.x(), origin.y());
}

void drawShadow(QPainter& p, QPointF centre, double rx, double ry, int alpha) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, alpha));
    p.drawEllipse(centre, rx, ry);
}

}  // namespace assetgen
