/*
 * Places a component in its parent. Point mapping and drawing build the same transform, so mapped
 * points match what is drawn.
 */
#include "game2d/position_component.h"

#include <QTransform>
#include <cmath>

#include "game2d/canvas.h"

namespace game2d {

namespace {
QTransform localTransform(QPointF position, QPointF scale, double angle, QPointF anchorPx) {
    // Each call acts on a point before the earlier ones: the anchor shift comes first, the
    // position last. Unrotated, with position 100, width 20, anchor 0.5 and scale 2, local x 0
    // becomes 80.
    QTransform t;
    t.translate(position.x(), position.y());
    t.rotateRadians(angle);
    t.scale(scale.x(), scale.y());
    t.translate(-anchorPx.x(), -anchorPx.y());
    return t;
}
}  // namespace

QRectF PositionComponent::toRect() const {
    const double w = size_.width() * scale_.x(), h = size_.height() * scale_.y();
    // A negative scale gives a negative extent, which normalized() turns round.
    return QRectF(position_.x() - anchor_.x() * w, position_.y() - anchor_.y() * h, w, h).normalized();
}

QPointF PositionComponent::localToParent(QPointF local) const {
    const QPointF anchorPx(anchor_.x() * size_.width(), anchor_.y() * size_.height());
    return localTransform(position_, scale_, angle_, anchorPx).map(local);
}

QPointF PositionComponent::parentToLocal(QPointF point) const {
    const QPointF anchorPx(anchor_.x() * size_.width(), anchor_.y() * size_.height());
    // A zero scale has no inverse; Qt then gives the identity, returning the point unchanged.
    return localTransform(position_, scale_, angle_, anchorPx).inverted().map(point);
}

void PositionComponent::transformCanvas(Canvas& canvas) {
    // The canvas's state, not its painter: a transform alone leaves a background not filled yet unfilled.
    const QPainter& p = canvas.painterState();
    const QPointF anchorPx(anchor_.x() * size_.width(), anchor_.y() * size_.height());
    canvas.setTransform(localTransform(position_, scale_, angle_, anchorPx) * p.transform());
    if (opacity_ < 1) canvas.setOpacity(p.opacity() * opacity_);
}

}  // namespace game2d
