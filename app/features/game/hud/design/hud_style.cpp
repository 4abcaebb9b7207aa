#include "features/game/hud/design/hud_style.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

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

namespace {

/// A shadow's rings in `color`: stacked outlines of `shape` of falling alpha, `reach` wide at most.
void paintShadowRings(QPainter& painter, const QPainterPath& shape, QColor color, double reach) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // A blur of radius b spreads the edge over about 2b; four rings approximate it cheaply.
    constexpr int kRings = 4;
    for (int i = kRings; i >= 1; --i) {
        const double w = reach * 2.0 * i / kRings;
        QPainterPathStroker stroker;
        stroker.setWidth(std::max(0.5, w));
        const QPainterPath ring = stroker.createStroke(shape).united(shape);
        painter.fillPath(ring, scaleAlpha(color, 0.55 / kRings));
    }
    painter.restore();
}

/// What a shadow image shows: the shape relative to the image's origin, at the target's pixel ratio.
struct ShadowKey {
    QPainterPath shape;
    QRgb color;
    double reach;
    qreal dpr;
    bool operator==(const ShadowKey&) const = default;
};

size_t qHash(const ShadowKey& k, size_t seed = 0) {
    const QRectF b = k.shape.boundingRect();
    return qHashMulti(seed, k.shape.elementCount(), b.x(), b.y(), b.width(), b.height(), k.color, k.reach, k.dpr);
}

QPixmap shadowImage(const ShadowKey& key, QSize deviceSize) {
    static QHash<ShadowKey, QPixmap> cache;
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    QPixmap image(deviceSize);
    image.setDevicePixelRatio(key.dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintShadowRings(p, key.shape, QColor::fromRgba(key.color), key.reach);
    p.end();
    if (cache.size() > 256) cache.clear();
    cache.insert(key, image);
    return image;
}

}  // namespace

void paintSoftShadow(QPainter& painter, const QPainterPath& shape, QColor color, double blur, double spread,
                     QPointF offset) {
    if (color.alpha() == 0) return;
    const double reach = std::max(1.0, blur) + spread;
    const QPainterPath moved = shape.translated(offset);
    const QTransform& t = painter.worldTransform();
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (t.type() > QTransform::TxTranslate || painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        paintShadowRings(painter, moved, color, reach);
        return;
    }
    // The rings are costly to build (outline strokes and their unions), so they are drawn once into an
    // image per shape, colour and reach. The image sits on whole device pixels; the shape keeps its
    // fraction of a pixel inside it, so the edges come out as drawn directly.
    const QRectF bounds = moved.boundingRect().translated(t.dx(), t.dy()).adjusted(-reach - 2, -reach - 2, reach + 2,
                                                                                      reach + 2);
    const QPointF origin(std::floor(bounds.left() * dpr) / dpr, std::floor(bounds.top() * dpr) / dpr);
    const QSize deviceSize(int(std::ceil((bounds.right() - origin.x()) * dpr)),
                           int(std::ceil((bounds.bottom() - origin.y()) * dpr)));
    if (deviceSize.isEmpty()) return;
    const ShadowKey key{moved.translated(QPointF(t.dx(), t.dy()) - origin), color.rgba(), reach, dpr};
    painter.drawPixmap(origin - QPointF(t.dx(), t.dy()), shadowImage(key, deviceSize));
}

}  // namespace hud
