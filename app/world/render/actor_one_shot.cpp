/*
 * Picks the state to draw by priority: latched death, then a running one-shot, then the sampled
 * state, with a fast walk turned into a run.
 */
#include "world/render/actor_one_shot.h"

namespace game {

bool ActorOneShot::trigger(ActorState state, double seconds) {
    if (state == ActorState::death) {
        deathLatched_ = true;
        return false;
    }
    if (state == ActorState::respawn) {
        clear();
        return false;
    }
    state_ = state;
    left_ = seconds;
    return true;
}

void ActorOneShot::endDeathOn(ActorState sampled) {
    if (deathLatched_ && (sampled == ActorState::idle || sampled == ActorState::walk)) clear();
}

ActorState ActorOneShot::choose(double dt, ActorState sampled, QPointF screenVelocity) {
    if (deathLatched_) return ActorState::death;
    if (left_ > 0) {
        left_ -= dt;
        // Read before the reset below, so the step that uses up the time still shows the one-shot:
        // with 0.1 s left and a dt of 0.25, this call returns it and the next follows the sample.
        const ActorState shown = state_.value_or(sampled);
        if (left_ <= 0) state_.reset();
        return shown;
    }
    const double speedSq = screenVelocity.x() * screenVelocity.x() + screenVelocity.y() * screenVelocity.y();
    if (sampled == ActorState::walk && speedSq >= kRunSpeedSq) return ActorState::run;
    return sampled;
}

void ActorOneShot::clear() {
    deathLatched_ = false;
    state_.reset();
    left_ = 0;
}

}  // namespace game
