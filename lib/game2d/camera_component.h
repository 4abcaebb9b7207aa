#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <limits>

#include "game2d/position_component.h"

namespace game2d {

/// The camera's eye in the world: its position is the world point at the viewport's centre.
class Viewfinder : public PositionComponent {
public:
    double zoom() const { return zoom_; }
    void setZoom(double zoom) { zoom_ = zoom > 0 ? zoom : zoom_; }

private:
    double zoom_ = 1.0;
};

/// Screen-space layer of the camera: its children ignore the camera's movement and zoom.
class Viewport : public PositionComponent {};

/// Looks at a world through a viewfinder and draws it into a viewport of the canvas's size;
/// can follow a positioned component.
class CameraComponent : public Component {
public:
    explicit CameraComponent(Component* world);

    Component* world() const { return world_; }
    Viewfinder& viewfinder() { return *viewfinder_; }
    Viewport& viewport() { return *viewport_; }
    double zoom() const { return viewfinder_->zoom(); }
    void setZoom(double zoom) { viewfinder_->setZoom(zoom); }
    void setViewportSize(QSizeF size);

    /// Keeps the viewfinder on `target`, moving at most `maxSpeed` world units per second;
    /// `snap` jumps there at once. Moves made by effects on the viewfinder stay added on top.
    void follow(PositionComponent* target, double maxSpeed = std::numeric_limits<double>::infinity(),
                bool snap = false);
    void stop();
    bool isFollowing() const { return target_ != nullptr && targetGuard_; }
    void moveTo(QPointF worldPoint) { viewfinder_->setPosition(worldPoint); }

    /// The world rectangle that the viewport shows (no rotation).
    QRectF visibleWorldRect() const;
    /// Viewport point (screen pixels) to world point, and back.
    QPointF globalToLocal(QPointF screenPoint) const;
    QPointF localToGlobal(QPointF worldPoint) const;

    /// Draws the world as seen through the viewfinder, clipped to the viewport, then the viewport's children.
    void renderView(Canvas& canvas);
    void renderTree(Canvas& canvas) override { renderView(canvas); }

protected:
    void update(double dt) override;

private:
    Component* world_;
    Viewfinder* viewfinder_;
    Viewport* viewport_;
    PositionComponent* target_ = nullptr;
    base::LifetimeGuard targetGuard_;
    QPointF lastTarget_;
    double maxSpeed_ = std::numeric_limits<double>::infinity();
};

}  // namespace game2d
