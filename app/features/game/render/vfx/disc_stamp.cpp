#include "features/game/render/vfx/disc_stamp.h"

#include <QCache>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vfx {

namespace {

/// Quarter pixels of device radius.
constexpr double kRadiusSteps = 4;
/// About 8 MB of stamps at most; the least recently used go first.
constexpr int kCacheBytes = 8 << 20;

QImage renderDisc(QRgb rgb, double deviceRadius) {
    const int half = int(std::ceil(deviceRadius)) + 1;
    QImage image(2 * half, 2 * half, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(rgb));
    p.drawEllipse(QPointF(half, half), deviceRadius, deviceRadius);
    return image;
}

// A copy shares the cached pixels. A stamp larger than the whole cache is not kept (the cache refuses
// and deletes it), so the copy is taken before inserting.
QImage stamp(QRgb rgb, int steps) {
    static QCache<quint64, QImage> cache(kCacheBytes);
    const quint64 key = (quint64(rgb & 0xffffffu) << 32) | quint32(steps);
    if (const QImage* found = cache.object(key)) return *found;
    QImage image = renderDisc(rgb, steps / kRadiusSteps);
    const qsizetype bytes = std::clamp<qsizetype>(image.sizeInBytes(), 1, std::numeric_limits<int>::max());
    cache.insert(key, new QImage(image), int(bytes));
    return image;
}

void drawPath(QPainter& p, QPointF centre, double radius, QColor colour, double alpha) {
    colour.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(centre, radius, radius);
}

}  // namespace

void drawDiscStamp(QPainter& p, QPointF centre, double radius, QColor colour, double alpha) {
    if (alpha <= 0 || radius <= 0) return;
    const QTransform t = p.transform();
    const double dpr = p.device() ? p.device()->devicePixelRatio() : 1.0;
    const double scale = t.m11() * dpr;
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || std::abs(t.m11() - t.m22()) > 1e-9) {
        drawPath(p, centre, radius, colour, alpha);
        return;
    }
    const int steps = std::max(1, int(std::lround(radius * scale * kRadiusSteps)));
    QImage image = stamp(colour.rgb(), steps);
    image.setDevicePixelRatio(dpr);
    const QPointF at = t.map(centre) * dpr;
    const QPointF topLeft(std::round(at.x() - image.width() / 2.0), std::round(at.y() - image.height() / 2.0));
    p.save();
    p.resetTransform();
    p.setOpacity(p.opacity() * std::min(1.0, alpha) * colour.alphaF());
    p.drawImage(topLeft / dpr, image);
    p.restore();
}

}  // namespace vfx
