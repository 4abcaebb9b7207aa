/*
 * Maps between world units and viewport pixels, draws the world through that mapping and moves the
 * view along with a followed component. Drawing and point conversion share the viewfinder's
 * position and zoom and the viewport's size. follow() sets the reference point from which update()
 * measures the target's movement.
 */
#include "game2d/camera_component.h"

#include <QLineF>
#include <cmath>

#include "game2d/canvas.h"

namespace game2d {

CameraComponent::CameraComponent(Component* world) : world_(world) {
    viewfinder_ = add(std::make_unique<Viewfinder>());
    viewport_ = add(std::make_unique<Viewport>());
}

void CameraComponent::setViewportSize(QSizeF size) { viewport_->setSize(size); }

void CameraComponent::follow(PositionComponent* target, double maxSpeed, bool snap) {
    target_ = target;
    targetGuard_ = target ? target->guard() : base::LifetimeGuard();
    maxSpeed_ = maxSpeed;
    if (!target) return;
    if (snap) viewfinder_->setPosition(target->position());
    // Without a snap the reference starts at the viewfinder, so later updates close the gap at the
    // speed limit.
    lastTarget_ = snap ? target->position() : viewfinder_->position();
}

void CameraComponent::stop() {
    target_ = nullptr;
    targetGuard_ = {};
}

void CameraComponent::update(double dt) {
    if (!isFollowing()) return;
    // Follow by the target's movement, so that effect offsets on the viewfinder (shake) survive.
    const QPointF goal = target_->position();
    QPointF step = goal - lastTarget_;
    const double length = std::hypot(step.x(), step.y());
    const double limit = maxSpeed_ * dt;
    // A step of (30, 40) has length 50; with a limit of 10 it becomes (6, 8). An infinite speed
    // skips the scaling, even when dt is 0 and the product is NaN.
    if (std::isfinite(limit) && length > limit && length > 0) step *= limit / length;
    // Advances only by the distance moved, so whatever the limit cut off is made up in later
    // updates.
    lastTarget_ += step;
    viewfinder_->setPosition(viewfinder_->position() + step);
}

QRectF CameraComponent::visibleWorldRect() const {
    const QSizeF vs = viewport_->size();
    const double z = viewfinder_->zoom();
    // At zoom 2, an 800 by 600 viewport shows 400 by 300 world units.
    const QSizeF ws(vs.width() / z, vs.height() / z);
    const QPointF c = viewfinder_->position();
    return QRectF(c.x() - ws.width() / 2, c.y() - ws.height() / 2, ws.width(), ws.height());
}

QPointF CameraComponent::globalToLocal(QPointF screenPoint) const {
    const QSizeF vs = viewport_->size();
    return viewfinder_->position() +
           (screenPoint - QPointF(vs.width() / 2, vs.height() / 2)) / viewfinder_->zoom();
}

QPointF CameraComponent::localToGlobal(QPointF worldPoint) const {
    const QSizeF vs = viewport_->size();
    return (worldPoint - viewfinder_->position()) * viewfinder_->zoom() + QPointF(vs.width() / 2, vs.height() / 2);
}

void CameraComponent::renderView(Canvas& canvas) {
    const QSizeF vs = viewport_->size();
    canvas.save();
    canvas.clipRect(QRectF(QPointF(0, 0), vs));
    QTransform t;
    t.translate(vs.width() / 2, vs.height() / 2);
    t.scale(viewfinder_->zoom(), viewfinder_->zoom());
    t.rotateRadians(-viewfinder_->angle());
    t.translate(-viewfinder_->position().x(), -viewfinder_->position().y());
    // QTransform applies the last call first: a world point is shifted by the camera position,
    // rotated, scaled, then centred. The canvas's existing transform comes after all of these.
    canvas.setTransform(t * canvas.painterState().transform());
    world_->renderTree(canvas);
    canvas.restore();
    // Drawn after restore(), so the viewport's children escape the camera's transform.
    viewport_->renderTree(canvas);
}

}  // namespace game2d
