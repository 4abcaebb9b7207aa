#pragma once

#include <functional>

#include "world/render/actor_animation_set.h"

namespace game2d {
class Canvas;
}

namespace game {

/// Draws an actor's current frame at the display scale of its animation, about the actor's feet.
class ScaledActorVisual {
public:
    /// The feet of a 128 x 128 actor anchored at (0.5, 0.85).
    static constexpr double kPivotX = 64.0;
    static constexpr double kPivotY = 108.8;

    double actorScale = 1.0;

    /// Takes from the set the display scale of the frames it shows for (state, direction): a state
    /// drawn with another row's frames (idle in place of a missing row) takes that row's scale. Call
    /// on every switch of animation.
    void setActorScale(ActorState state, int direction, const ActorAnimationSet& set) {
        actorScale = set.displayScaleFor(set.frameState(state, direction));
    }
    /// Runs `drawFrame` scaled by actorScale about the pivot (untouched at exactly 1.0).
    void renderScaledSprite(game2d::Canvas& canvas, const std::function<void(game2d::Canvas&)>& drawFrame) const;
};

}  // namespace game
