#pragma once

#include <functional>

#include "services/audio/actor_kinds.h"

namespace game_audio {

/// Times the own character's steps: one every 0.45 s while walking, every 0.30 s while running.
class FootstepScheduler {
public:
    explicit FootstepScheduler(std::function<void(ActorState)> onStep) : onStep(std::move(onStep)) {}

    /// Advances by `dt` seconds in the current `state`. Stopping resets the timer; switching between
    /// walking and running keeps the time gathered.
    void update(double dt);

    std::function<void(ActorState)> onStep;
    ActorState state = ActorState::idle;
    double elapsed = 0;
};

}  // namespace game_audio
