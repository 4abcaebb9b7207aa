#include "game2d/sprite_batch.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace game2d {

namespace {
std::atomic<std::uint64_t> nextBatchId{1};
constexpr int kMaxTintedEntries = 4096;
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

const QImage& SpriteBatch::tintedSource(const BatchSprite& sprite, double alpha) const {
    const QRect src = sprite.source.toAlignedRect();
    const QRgb rgb = sprite.tint.rgb() | 0xff000000u;
    const int a = std::clamp(int(std::lround(alpha * 255)), 0, 255);
    const TintKey key{src.x(), src.y(), src.width(), src.height(), rgb, a};
    auto it = tinted_.constFind(key);
    if (it != tinted_.constEnd()) return *it;
    if (tinted_.size() > kMaxTintedEntries) tinted_.clear();
    QImage part = image_.copy(src).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int r = qRed(rgb) * a / 255, g = qGreen(rgb) * a / 255, b = qBlue(rgb) * a / 255;
    if ((rgb & 0xffffffu) != 0xffffffu || a != 255) {
        for (int y = 0; y < part.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
            for (int x = 0; x < part.width(); ++x) {
                const QRgb p = line[x];
                line[x] = qRgba(qRed(p) * r / 255, qGreen(p) * g / 255, qBlue(p) * b / 255, qAlpha(p) * a / 255);
            }
        }
    }
    return *tinted_.insert(key, part);
}

}  // namespace game2d
