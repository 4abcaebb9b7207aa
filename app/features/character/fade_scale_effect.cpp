/*
 * Redraws a widget from a pixmap of itself with opacity, vertical shift and scale applied. The
 * setters skip unchanged values and request a repaint otherwise; shift and scale also announce new
 * bounds, because boundingRectFor() depends on them.
 */
#include "features/character/fade_scale_effect.h"

#include <QPainter>
#include <algorithm>

namespace character {

void FadeScaleEffect::setOpacity(double opacity) {
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == opacity_) return;
    opacity_ = opacity;
    update();
}

void FadeScaleEffect::setOffsetY(double offset) {
    if (offset == offsetY_) return;
    offsetY_ = offset;
    updateBoundingRect();
    update();
}

void FadeScaleEffect::setScale(double scale) {
    if (scale == scale_) return;
    scale_ = scale;
    updateBoundingRect();
    update();
}

// A 100 by 50 rectangle at scale 1.2 and shift 10 grows by 10 on the left and right, 5 at the top
// and 15 at the bottom. Scales below 1 do not shrink it.
QRectF FadeScaleEffect::boundingRectFor(const QRectF& rect) const {
    const double grow = std::max(0.0, scale_ - 1);
    return rect.adjusted(-rect.width() * grow / 2, -rect.height() * grow / 2 + std::min(0.0, offsetY_),
                         rect.width() * grow / 2, rect.height() * grow / 2 + std::max(0.0, offsetY_));
}

void FadeScaleEffect::draw(QPainter* painter) {
    if (isIdentity()) {
        drawSource(painter);
        return;
    }
    if (opacity_ <= 0) return;
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset);
    const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
    painter->save();
    // Multiplied so that an opacity already set on the painter still counts.
    painter->setOpacity(painter->opacity() * opacity_);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The shift comes before the scale, so it stays in unscaled units.
    painter->translate(0, offsetY_);
    painter->translate(centre);
    painter->scale(scale_, scale_);
    painter->translate(-centre);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

}  // namespace character
