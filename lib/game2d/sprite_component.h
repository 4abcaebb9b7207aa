#pragma once

#include <memory>
#include <optional>

#include "game2d/position_component.h"
#include "game2d/sprite.h"
#include "game2d/sprite_animation.h"

namespace game2d {

/// Draws one sprite over its size, with the component's opacity and colour overlay.
class SpriteComponent : public PositionComponent {
public:
    SpriteComponent() = default;
    explicit SpriteComponent(Sprite sprite) : sprite_(std::move(sprite)) {
        if (size().isEmpty()) setSize(sprite_.srcSize());
    }
    const Sprite& sprite() const { return sprite_; }
    void setSprite(Sprite sprite) { sprite_ = std::move(sprite); }

protected:
    void render(Canvas& canvas) override;

private:
    Sprite sprite_;
};

/// Draws an animation through its ticker; `playing` stops time for it.
class SpriteAnimationComponent : public PositionComponent {
public:
    SpriteAnimationComponent() = default;
    explicit SpriteAnimationComponent(std::shared_ptr<const SpriteAnimation> animation) { setAnimation(std::move(animation)); }

    /// Switches to another animation (restarting its ticker unless it is the current one).
    void setAnimation(std::shared_ptr<const SpriteAnimation> animation);
    SpriteAnimationTicker* animationTicker() { return ticker_ ? &*ticker_ : nullptr; }
    bool playing = true;
    /// Removes the component when a one-shot animation ends.
    bool removeOnFinish = false;

protected:
    void update(double dt) override;
    void render(Canvas& canvas) override;

private:
    std::optional<SpriteAnimationTicker> ticker_;
};

/// Draws `sprite` over `target` with a component's opacity and colour overlay.
void renderSpriteWithOverlay(Canvas& canvas, const PositionComponent& owner, const Sprite& sprite, const QRectF& target);

}  // namespace game2d
