#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "game2d/component.h"

namespace game2d {

/// A component with a place in its parent: position, size, anchor (fraction of the size that sits
/// on the position), scale, angle (radians) and opacity. Children draw in its local pixels.
class PositionComponent : public Component {
public:
    QPointF position() const { return position_; }
    void setPosition(QPointF p) { position_ = p; }
    QSizeF size() const { return size_; }
    void setSize(QSizeF s) { size_ = s; }
    QPointF anchor() const { return anchor_; }
    void setAnchor(QPointF a) { anchor_ = a; }
    QPointF scale() const { return scale_; }
    void setScale(QPointF s) { scale_ = s; }
    double angle() const { return angle_; }
    void setAngle(double radians) { angle_ = radians; }
    double opacity() const { return opacity_; }
    void setOpacity(double o) { opacity_ = o < 0 ? 0 : (o > 1 ? 1 : o); }

    /// A colour laid over what the component draws, with its strength 0..1 (colour flashes).
    QColor overlayColor() const { return overlayColor_; }
    double overlayStrength() const { return overlayStrength_; }
    void setOverlay(QColor color, double strength) {
        overlayColor_ = color;
        overlayStrength_ = strength;
    }

    /// The component's rectangle in its parent's coordinates, ignoring rotation.
    QRectF toRect() const;
    /// A point in this component's local pixels, seen from its parent (and back).
    QPointF localToParent(QPointF local) const;
    QPointF parentToLocal(QPointF point) const;

protected:
    void transformCanvas(Canvas& canvas) override;

private:
    QPointF position_;
    QSizeF size_;
    QPointF anchor_;
    QPointF scale_{1, 1};
    double angle_ = 0;
    double opacity_ = 1;
    QColor overlayColor_;
    double overlayStrength_ = 0;
};

}  // namespace game2d
