/*
 * Draws sprites and animation frames stretched over a component's size, both through one routine
 * that also lays on the colour flash. An animation component's update moves its ticker, and render
 * shows the frame that left current.
 */
#include "game2d/sprite_component.h"

#include "game2d/canvas.h"

namespace game2d {

void renderSpriteWithOverlay(Canvas& canvas, const PositionComponent& owner, const Sprite& sprite,
                             const QRectF& target) {
    if (sprite.isNull()) return;
    if (owner.overlayStrength() <= 0) {
        sprite.render(canvas, target);
        return;
    }
    // Colour flash: the sprite with the colour laid over its opaque pixels only.
    QImage flashed(sprite.source().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts uninitialised, and pixels outside a sprite's bands are not painted
    // below.
    flashed.fill(Qt::transparent);
    {
        QPainter p(&flashed);
        sprite.paintPacked(p, QPointF(0, 0));
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        QColor c = owner.overlayColor();
        // Strength above 1 counts as 1; a colour alpha of 0.5 at strength 0.5 gives 0.25.
        c.setAlphaF(float(c.alphaF() * std::min(1.0, owner.overlayStrength())));
        p.fillRect(flashed.rect(), c);
    }
    // The buffer holds only the packed rectangle, so it goes where that lies within the target,
    // keeping the trimmed border.
    canvas.drawImage(flashed, QRectF(flashed.rect()), sprite.placedIn(target));
}

void SpriteComponent::render(Canvas& canvas) {
    renderSpriteWithOverlay(canvas, *this, sprite_, QRectF(QPointF(0, 0), size()));
}

void SpriteAnimationComponent::setAnimation(std::shared_ptr<const SpriteAnimation> animation) {
    // Setting the current animation again does not restart it, even when finished.
    if (ticker_ && ticker_->animationPtr() == animation) return;
    ticker_.emplace(std::move(animation));
    if (size().isEmpty() && ticker_->currentSprite()) setSize(ticker_->currentSprite()->srcSize());
}

void SpriteAnimationComponent::update(double dt) {
    if (!ticker_ || !playing) return;
    ticker_->update(dt);
    if (removeOnFinish && ticker_->done()) removeFromParent();
}

void SpriteAnimationComponent::render(Canvas& canvas) {
    if (!ticker_) return;
    if (const Sprite* s = ticker_->currentSprite()) renderSpriteWithOverlay(canvas, *this, *s, QRectF(QPointF(0, 0), size()));
}

}  // namespace game2d
