#include "game2d/stamp_cache.h"

#include <QCache>
#include <QHashFunctions>
#include <QMutex>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace game2d {

namespace {

constexpr int kCacheBytes = 8 << 20;

}  // namespace

size_t qHash(const StampKey& key, size_t seed) {
    seed = qHashMulti(seed, key.shape, key.colour);
    return qHashRange(key.sizes.begin(), key.sizes.end(), seed);
}

QImage cachedStamp(const StampKey& key, const std::function<QImage()>& render) {
    static QMutex mutex;
    static QCache<StampKey, QImage> cache(kCacheBytes);
    {
        const QMutexLocker lock(&mutex);
        if (const QImage* found = cache.object(key)) return *found;
    }
    QImage image = render();
    // The cache deletes at once what is larger than it may hold, so the copy handed out is taken first.
    const qsizetype bytes = std::clamp<qsizetype>(image.sizeInBytes(), 1, std::numeric_limits<int>::max());
    const QMutexLocker lock(&mutex);
    cache.insert(key, new QImage(image), int(bytes));
    return image;
}

void drawStampCentred(QPainter& p, QPointF centre, const QImage& image, double opacity) {
    const double dpr = image.devicePixelRatio();
    const QPointF at = p.transform().map(centre) * dpr;
    const QPointF topLeft(std::round(at.x() - image.width() / 2.0),
                          std::round(at.y() - image.height() / 2.0));
    p.save();
    p.resetTransform();
    p.setOpacity(p.opacity() * opacity);
    // A copy at whole pixels needs no filtering; with the hint on, the raster engine takes its general
    // path (spread over its thread pool for tall images) instead of a plain blend.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(topLeft / dpr, image);
    p.restore();
}

}  // namespace game2d
