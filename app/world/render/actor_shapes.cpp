/*
 * Paints flat shapes in local coordinates, from the top-left corner of the component's box, and
 * skips a fully transparent colour.
 */
#include "world/render/actor_shapes.h"

#include <QPainter>

#include "game2d/canvas.h"

namespace game {

RectangleShape::RectangleShape(QSizeF size, QColor color) : color_(color) { setSize(size); }

void RectangleShape::setColor(QColor color) {
    if (color != color_) color_ = color;
}

void RectangleShape::render(game2d::Canvas& canvas) {
    if (color_.alpha() == 0 || size().isEmpty()) return;
    canvas.painter().fillRect(QRectF(QPointF(0, 0), size()), color_);
}

CircleShape::CircleShape(double radius, QColor color, double strokeWidth)
    : radius_(radius), color_(color), strokeWidth_(strokeWidth) {
    // Sets the box to twice the radius, which the centre anchor needs to put the circle's middle
    // on the position.
    setRadius(radius);
    setAnchor(QPointF(0.5, 0.5));
}

void CircleShape::setRadius(double radius) {
    radius_ = radius;
    setSize(QSizeF(radius * 2, radius * 2));
}

void CircleShape::render(game2d::Canvas& canvas) {
    if (color_.alpha() == 0) return;
    QPainter& p = canvas.painter();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (strokeWidth_ > 0) {
        p.setPen(QPen(color_, strokeWidth_));
        p.setBrush(Qt::NoBrush);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
    }
    // A stroke is centred on the outline, so half of it falls outside the box: radius 10 with
    // stroke 4 reaches 12 from the centre.
    p.drawEllipse(QPointF(radius_, radius_), radius_, radius_);
    p.restore();
}

}  // namespace game
