#include "game2d/sprite.h"

#include <QPainter>

#include "game2d/canvas.h"

namespace game2d {

Sprite::Sprite(QImage image) : image_(std::move(image)), source_(image_.rect()), frameSize_(source_.size()) {}

Sprite::Sprite(QImage image, QRectF source) : image_(std::move(image)), source_(source), frameSize_(source.size()) {}

Sprite::Sprite(QImage image, QRectF source, QPointF placement, QSizeF frameSize)
    : image_(std::move(image)), source_(source), placement_(placement), frameSize_(frameSize) {}

Sprite::Sprite(QImage image, QRectF source, QPointF placement, QSizeF frameSize, SpriteBands bands, int first,
               int count)
    : image_(std::move(image)),
      source_(source),
      placement_(placement),
      frameSize_(frameSize),
      bands_(count > 0 ? std::move(bands) : nullptr),
      firstBand_(first),
      bandCount_(bands_ ? count : 0) {}

QRectF Sprite::placedIn(const QRectF& target) const {
    if (frameSize_.isEmpty()) return target;
    const double sx = target.width() / frameSize_.width();
    const double sy = target.height() / frameSize_.height();
    return {target.x() + placement_.x() * sx, target.y() + placement_.y() * sy, source_.width() * sx,
            source_.height() * sy};
}

void Sprite::render(Canvas& canvas, const QRectF& target, double opacity) const {
    if (image_.isNull()) return;
    const QRectF placed = placedIn(target);
    if (bandCount_ == 0) {
        canvas.drawImage(image_, source_, placed, opacity);
        return;
    }
    // The bands do not overlap: each is drawn where it lies in the packed rectangle, at the same scale.
    const double sx = placed.width() / source_.width(), sy = placed.height() / source_.height();
    for (int i = firstBand_; i < firstBand_ + bandCount_; ++i) {
        const SpriteBand& b = (*bands_)[std::size_t(i)];
        canvas.drawImage(
            image_, QRectF(b.x, b.y, b.width, b.height),
            QRectF(placed.x() + b.left * sx, placed.y() + b.top * sy, b.width * sx, b.height * sy), opacity);
    }
}

void Sprite::paintPacked(QPainter& painter, QPointF at) const {
    if (bandCount_ == 0) {
        painter.drawImage(at, image_, source_);
        return;
    }
    for (int i = firstBand_; i < firstBand_ + bandCount_; ++i) {
        const SpriteBand& b = (*bands_)[std::size_t(i)];
        painter.drawImage(at + QPointF(b.left, b.top), image_, QRectF(b.x, b.y, b.width, b.height));
    }
}

}  // namespace game2d
