#pragma once

#include "world/render/actor_animation_set.h"

namespace game2d {
class Component;
}

namespace game {

/// The opacity fade an actor shows when it dies (down to 0.3 over 1 s) and when it comes back (up over 0.5 s).
class ActorDeathFade {
public:
    /// Starts the fade that the change from the last state to `state` calls for.
    void update(game2d::Component& actor, ActorState state);

    /// True while `state` is death or a fade is still running, so other opacity changes wait.
    static bool isFading(game2d::Component& actor, ActorState state);

private:
    static void replaceOpacityEffects(game2d::Component& actor, double to, double seconds);

    ActorState previous_ = ActorState::idle;
};

}  // namespace game
