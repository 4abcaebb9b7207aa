/*
 * Draws a beating heart that fades out over its life. update advances progress_ from 0 to 1, and
 * render derives size and opacity from it, laying a blurred copy under the sharp shape.
 */
#include "world/render/vfx/potion_use_effect.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "game2d/canvas.h"
#include "game2d/text_component.h"

namespace vfx {

namespace {

// Runs from the bottom tip up the left side to the notch and back down the mirrored right side,
// around the origin.
QPainterPath heart(double a) {
    QPainterPath path(QPointF(0, 0.72 * a));
    path.cubicTo(QPointF(-1.5 * a, -0.45 * a), QPointF(-0.72 * a, -1.32 * a), QPointF(0, -0.32 * a));
    path.cubicTo(QPointF(0.72 * a, -1.32 * a), QPointF(1.5 * a, -0.45 * a), QPointF(0, 0.72 * a));
    path.closeSubpath();
    return path;
}

}  // namespace

PotionUseEffect::PotionUseEffect(QPointF position, double radius) : radius_(radius) {
    setPosition(position);
    setAnchor(QPointF(0.5, 0.5));
    setPriority(kPriority);
}

// The sine's absolute value peaks at p = 1/6, 1/2 and 5/6. The size swings between about 0.20 and
// 0.30 of the radius.
double PotionUseEffect::heartScale(double p) const {
    const double s = std::abs(std::sin(3 * M_PI * p));
    return radius_ * 0.32 * (0.35 * s + 0.75) * 0.85;
}

void PotionUseEffect::update(double dt) {
    progress_ += dt / kLife;
    if (progress_ >= 1) removeFromParent();
}

void PotionUseEffect::render(game2d::Canvas& canvas) {
    const double p = std::clamp(progress_, 0.0, 1.0);
    const double s = std::abs(std::sin(3 * M_PI * p));
    const double a = heartScale(p);
    if (a <= 0) return;
    const QPainterPath shape = heart(a);
    QColor colour(255, 23, 68);
    // The soft glow: the heart drawn into a small image and blurred (sigma 5), then laid under the sharp one.
    const int margin = 16;
    // The margin is just over three sigmas of the blur, so the glow fades out before the image's
    // edge.
    const QRectF bounds = shape.boundingRect().adjusted(-margin, -margin, margin, margin);
    QImage glow(bounds.size().toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    glow.fill(Qt::transparent);
    {
        // The scope ends this painter before the blur works on the image. Its name hides the
        // progress p, so the opacity below uses progress_, with a clamp for overshoot.
        QPainter p(&glow);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-bounds.topLeft());
        QColor soft = colour;
        soft.setAlphaF(float(std::clamp(0.45 * (1 - progress_) * (0.5 * s + 0.5), 0.0, 1.0)));
        p.fillPath(shape, soft);
    }
    game2d::blurImage(glow, 5);
    canvas.drawImage(glow, QRectF(glow.rect()), QRectF(bounds.topLeft(), QSizeF(glow.size())));
    QPainter& painter = canvas.painter();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    colour.setAlphaF(float(std::clamp(0.95 * (1 - p), 0.0, 1.0)));
    painter.fillPath(shape, colour);
    painter.restore();
}

}  // namespace vfx
