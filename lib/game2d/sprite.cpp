#include "game2d/sprite.h"

#include "game2d/canvas.h"

namespace game2d {

Sprite::Sprite(QImage image) : image_(std::move(image)), source_(image_.rect()), frameSize_(source_.size()) {}

Sprite::Sprite(QImage image, QRectF source) : image_(std::move(image)), source_(source), frameSize_(source.size()) {}

Sprite::Sprite(QImage image, QRectF source, QPointF placement, QSizeF frameSize)
    : image_(std::move(image)), source_(source), placement_(placement), frameSize_(frameSize) {}

QRectF Sprite::placedIn(const QRectF& target) const {
    if (frameSize_.isEmpty()) return target;
    const double sx = target.width() / frameSize_.width();
    const double sy = target.height() / frameSize_.height();
    return {target.x() + placement_.x() * sx, target.y() + placement_.y() * sy, source_.width() * sx,
            source_.height() * sy};
}

void Sprite::render(Canvas& canvas, const QRectF& target, double opacity) const {
    if (image_.isNull()) return;
    canvas.drawImage(image_, source_, placedIn(target), opacity);
}

}  // namespace game2d
