/*
 * Sizes and anchors an actor's sprite box and keeps the component's opacity on the sprite alone.
 * transformCanvas restores the painter's opacity after the base transform, and renderSprite
 * multiplies it back in around the sprite only.
 */
#include "world/render/overhead_actor_component.h"

#include <QPainter>

#include "game2d/canvas.h"
#include "world/render/actor_death_fade.h"

namespace game {

OverheadActorComponent::OverheadActorComponent() {
    setSize(QSizeF(kBoxSize, kBoxSize));
    setAnchor(QPointF(0.5, 0.85));
}

void OverheadActorComponent::transformCanvas(game2d::Canvas& canvas) {
    // The component's opacity fades the sprite only; the decorations keep theirs.
    const double before = canvas.painter().opacity();
    SpriteAnimationComponent::transformCanvas(canvas);
    canvas.painter().setOpacity(before);
}

void OverheadActorComponent::renderSprite(game2d::Canvas& canvas, ActorState state, bool dim,
                                          double dimOpacity) {
    if (dim) {
        // A running death fade owns the opacity, so dimming leaves it alone; dimmed_ is recorded
        // all the same.
        if (!ActorDeathFade::isFading(*this, state)) setOpacity(dimOpacity);
        dimmed_ = true;
    } else if (dimmed_) {
        if (!ActorDeathFade::isFading(*this, state)) setOpacity(1.0);
        dimmed_ = false;
    }
    QPainter& p = canvas.painter();
    const double before = p.opacity();
    // With the painter at 0.5 and the component at 0.4, the sprite draws at 0.2.
    p.setOpacity(before * opacity());
    renderScaledSprite(canvas, [this](game2d::Canvas& c) { SpriteAnimationComponent::render(c); });
    p.setOpacity(before);
}

}  // namespace game
