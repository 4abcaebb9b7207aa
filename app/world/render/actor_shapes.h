#pragma once

#include <QColor>

#include "game2d/position_component.h"

namespace game {

/// A filled rectangle of its size (overhead bars).
class RectangleShape : public game2d::PositionComponent {
public:
    RectangleShape(QSizeF size, QColor color);
    QColor color() const { return color_; }
    /// Changes the colour only when it differs.
    void setColor(QColor color);
    void setWidth(double width) { setSize(QSizeF(width, size().height())); }

protected:
    void render(game2d::Canvas& canvas) override;

private:
    QColor color_;
};

/// A circle centred on its position: filled, or outlined with a stroke width.
class CircleShape : public game2d::PositionComponent {
public:
    CircleShape(double radius, QColor color, double strokeWidth = 0);
    double radius() const { return radius_; }
    void setRadius(double radius);
    QColor color() const { return color_; }
    void setColor(QColor color) { color_ = color; }
    double strokeWidth() const { return strokeWidth_; }

protected:
    void render(game2d::Canvas& canvas) override;

private:
    double radius_;
    QColor color_;
    double strokeWidth_;
};

/// A positioned holder of other components that can be hidden without being removed.
class OverheadHolder : public game2d::PositionComponent {
public:
    bool attached = true;
    void renderTree(game2d::Canvas& canvas) override {
        if (attached) PositionComponent::renderTree(canvas);
    }
};

}  // namespace game
