#include "game2d/sprite_batch.h"

#include <QCache>
#include <QMutex>
#include <QSysInfo>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

namespace game2d {

namespace {
std::atomic<std::uint64_t> nextBatchId{1};
/// What the tinted sources may hold, in kilobytes: the 1,300 particles of a heavy fight fit.
constexpr int kTintedKilobytes = 24 * 1024;
/// A source is halved at most this many times (a 128-pixel cell down to 4 pixels).
constexpr int kMaxReduction = 5;

struct TintKey {
    qint64 image;
    int x, y, w, h;
    int reduction;
    QRgb rgb;
    int alpha;
    bool operator==(const TintKey&) const = default;
};

size_t qHash(const TintKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.image, k.x, k.y, k.w, k.h, k.reduction, k.rgb, k.alpha);
}

/// The tinted sources of every batch; costs are in kilobytes.
struct TintCache {
    QMutex mutex;
    QCache<TintKey, QImage> images{kTintedKilobytes};

    std::optional<QImage> find(const TintKey& key) {
        const QMutexLocker lock(&mutex);
        if (const QImage* found = images.object(key)) return *found;
        return std::nullopt;
    }
    /// Keeps `image` (unless it alone is larger than the cache) and hands it back.
    QImage keep(const TintKey& key, QImage image) {
        const int cost = int(std::clamp<qsizetype>(image.sizeInBytes() / 1024, 1, kTintedKilobytes + 1));
        const QMutexLocker lock(&mutex);
        images.insert(key, new QImage(image), cost);
        return image;
    }
};

TintCache& tintCache() {
    static TintCache cache;
    return cache;
}
}  // namespace

SpriteTransform SpriteTransform::make(double scale, double rotation, QPointF anchor, QPointF translation) {
    const double c = std::cos(rotation) * scale;
    const double s = std::sin(rotation) * scale;
    return SpriteTransform{c, s, translation.x() - c * anchor.x() + s * anchor.y(),
                           translation.y() - s * anchor.x() - c * anchor.y()};
}

SpriteBatch::SpriteBatch(QImage atlas) : image_(std::move(atlas)), id_(nextBatchId++) {
    if (!image_.isNull() && image_.format() != QImage::Format_ARGB32_Premultiplied)
        image_ = image_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void SpriteBatch::add(const BatchSprite& sprite) {
    sprites_.push_back(sprite);
    ++version_;
}

void SpriteBatch::clear() {
    if (sprites_.empty()) return;
    sprites_.clear();
    ++version_;
}

int SpriteBatch::reductionFor(QSizeF size, double deviceScale) {
    int reduction = 0;
    double w = std::ceil(size.width()), h = std::ceil(size.height());
    // Halved while the half is drawn at most about 1.4 times as large (soft, and a quarter of the pixels).
    while (reduction < kMaxReduction && w >= 2 && h >= 2 && deviceScale * 2 <= M_SQRT2) {
        w = std::ceil(w / 2);
        h = std::ceil(h / 2);
        deviceScale *= 2;
        ++reduction;
    }
    return reduction;
}

QImage SpriteBatch::reducedSource(const QRect& src, int reduction) const {
    const TintKey key{image_.cacheKey(), src.x(), src.y(), src.width(), src.height(), reduction, 0xffffffffu, 255};
    if (auto found = tintCache().find(key)) return *found;
    QImage part = image_.copy(src);
    if (reduction > 0) {
        const int w = std::max(1, (src.width() + (1 << reduction) - 1) >> reduction);
        const int h = std::max(1, (src.height() + (1 << reduction) - 1) >> reduction);
        part = part.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return tintCache().keep(key, std::move(part));
}

QImage SpriteBatch::tintedSource(const BatchSprite& sprite, double alpha, int reduction) const {
    const QRect src = sprite.source.toAlignedRect().intersected(image_.rect());
    const QRgb rgb = sprite.tint.rgb() | 0xff000000u;
    const int a = std::clamp(int(std::lround(alpha * 255)), 0, 255);
    reduction = std::clamp(reduction, 0, kMaxReduction);
    if (rgb == 0xffffffffu && a == 255) return reducedSource(src, reduction);
    const TintKey key{image_.cacheKey(), src.x(), src.y(), src.width(), src.height(), reduction, rgb, a};
    if (auto found = tintCache().find(key)) return *found;
    const QImage part = reducedSource(src, reduction);
    QImage out(part.size(), QImage::Format_ARGB32_Premultiplied);
    // Each byte of the premultiplied pixel times its factor over 255, rounded; the bytes of a pixel
    // run B, G, R, A in memory on little-endian machines and A, R, G, B on big-endian ones.
    const unsigned fr = unsigned(qRed(rgb) * a / 255), fg = unsigned(qGreen(rgb) * a / 255);
    const unsigned fb = unsigned(qBlue(rgb) * a / 255), fa = unsigned(a);
    constexpr bool little = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    const unsigned f[4] = {little ? fb : fa, little ? fg : fr, little ? fr : fg, little ? fa : fb};
    const int bytes = part.width() * 4;
    for (int y = 0; y < part.height(); ++y) {
        const uchar* in = part.constScanLine(y);
        uchar* line = out.scanLine(y);
        for (int i = 0; i < bytes; i += 4)
            for (int c = 0; c < 4; ++c) {
                const unsigned t = in[i + c] * f[c] + 128;
                line[i + c] = uchar((t + (t >> 8)) >> 8);
            }
    }
    return tintCache().keep(key, std::move(out));
}

}  // namespace game2d
