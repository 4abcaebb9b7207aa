#include "features/game/hud/design/hud_style.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>

namespace hud {

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

QColor scaleAlpha(QColor color, double factor) { return withAlpha(color, color.alphaF() * factor); }

QColor mix(QColor a, QColor b, double t) {
    const auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(lerp(a.redF(), b.redF())), float(lerp(a.greenF(), b.greenF())),
                            float(lerp(a.blueF(), b.blueF())), float(lerp(a.alphaF(), b.alphaF())));
}

QColor darken(QColor color, double f) { return mix(color, QColor(0, 0, 0, 255), f); }
QColor lighten(QColor color, double f) { return mix(color, QColor(255, 255, 255, 255), f); }

void paintSoftShadow(QPainter& painter, const QPainterPath& shape, QColor color, double blur, double spread,
                     QPointF offset) {
    if (color.alpha() == 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QPainterPath moved = shape.translated(offset);
    // A blur of radius b spreads the edge over about 2b; four rings approximate it cheaply.
    constexpr int kRings = 4;
    const double reach = std::max(1.0, blur) + spread;
    for (int i = kRings; i >= 1; --i) {
        const double w = reach * 2.0 * i / kRings;
        QPainterPathStroker stroker;
        stroker.setWidth(std::max(0.5, w));
        const QPainterPath ring = stroker.createStroke(moved).united(moved);
        painter.fillPath(ring, scaleAlpha(color, 0.55 / kRings));
    }
    painter.restore();
}

}  // namespace hud
