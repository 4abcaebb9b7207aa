#pragma once

#include <QPointF>
#include <optional>

#include "world/render/actor_animation_set.h"

namespace game {

/// The death latch and the timed one-shot that override the state an actor's samples report.
class ActorOneShot {
public:
    /// A walk at least this fast on screen (180 px/s, squared) shows as a run.
    static constexpr double kRunSpeedSq = 32400;

    /// Death latches; respawn ends the latch and any one-shot; any other state plays for `seconds`.
    /// True in that last case.
    bool trigger(ActorState state, double seconds);
    /// An idle or walk sample ends the death latch and any one-shot.
    void endDeathOn(ActorState sampled);
    /// The state to show for a step of `dt`: death while latched, the one-shot while it lasts, run for
    /// a walk fast on screen, else the sampled state.
    ActorState choose(double dt, ActorState sampled, QPointF screenVelocity);

    bool deathLatched() const { return deathLatched_; }

private:
    void clear();

    std::optional<ActorState> state_;
    double left_ = 0;
    bool deathLatched_ = false;
};

}  // namespace game
