#include "services/audio/footstep_scheduler.h"

namespace game_audio {

namespace {

// Frame times summed in floating point fall a hair short of the interval they add up to.
constexpr double kTolerance = 1e-9;

double intervalFor(ActorState state) {
    if (state == ActorState::run) return 0.30;
    if (state == ActorState::walk) return 0.45;
    return 0;
}

}  // namespace

void FootstepScheduler::update(double dt) {
    const double interval = intervalFor(state);
    if (interval <= 0) {
        elapsed = 0;
        return;
    }
    elapsed += dt;
    if (elapsed >= interval - kTolerance) {
        elapsed = 0;
        if (onStep) onStep(state);
    }
}

}  // namespace game_audio
