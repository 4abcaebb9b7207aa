#pragma once

#include "game2d/sprite_component.h"
#include "world/render/actor_animation_set.h"
#include "world/render/iso_projection.h"
#include "world/render/scaled_actor_visual.h"

namespace game {

/// The 128 x 128 sprite body of an actor the server moves, with decorations over it (label, HP bar,
/// markers). The component's opacity fades the sprite only, so the decorations keep theirs, and a
/// dimming condition holds the sprite at a lower opacity without cutting into its death fade.
class OverheadActorComponent : public game2d::SpriteAnimationComponent,
                               public DepthSortable,
                               public ScaledActorVisual {
public:
    static constexpr double kBoxSize = 128;

    OverheadActorComponent();

    /// Whether the last frame drew the sprite dimmed.
    bool dimmed() const { return dimmed_; }
    double sortY() const override { return bottomEdgeSortY(*this); }

protected:
    /// Draws the sprite at its display scale, held at `dimOpacity` while `dim` holds; `state` is the
    /// state shown, so a death fade keeps its own opacity.
    void renderSprite(game2d::Canvas& canvas, ActorState state, bool dim, double dimOpacity);
    void transformCanvas(game2d::Canvas& canvas) override;
    game2d::PositionComponent& depthComponent() override { return *this; }

private:
    bool dimmed_ = false;
};

}  // namespace game
