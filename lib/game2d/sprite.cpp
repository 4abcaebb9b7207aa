#include "game2d/sprite.h"

#include "game2d/canvas.h"

namespace game2d {

Sprite::Sprite(QImage image) : image_(std::move(image)), source_(image_.rect()) {}

Sprite::Sprite(QImage image, QRectF source) : image_(std::move(image)), source_(source) {}

void Sprite::render(Canvas& canvas, const QRectF& target, double opacity) const {
    if (image_.isNull()) return;
    canvas.drawImage(image_, source_, target, opacity);
}

}  // namespace game2d
