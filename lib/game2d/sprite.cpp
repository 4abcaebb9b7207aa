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
    // The bands do not overlap: each is drawn where it lies in the packed rectangle.
    forEachPiece(target, [&](const QRectF& source, const QRectF& destination) {
        canvas.drawImage(image_, source, destination, opacity);
    });
}

void Sprite::paintPacked(QPainter& painter, QPointF at) const {
    // Unscaled: the packed rectangle stretched over a frame of its own size placed so that it starts at `at`.
    forEachPiece(QRectF(at - placement_, frameSize_), [&](const QRectF& source, const QRectF& destination) {
        painter.drawImage(destination.topLeft(), image_, source);
    });
}

}  // namespace game2d
