#include "world/loop/low_spec_controller.h"

namespace game {

bool LowSpecController::tick(double dt, double fps) {
    if (!(dt > 0)) dt = 0;
    // A rate of 0 means "not measured yet" and a NaN never compares below the threshold.
    if (fps > 0 && fps < fpsThreshold) {
        slowTime_ += dt;
        if (slowTime_ >= sustainSec) holdLeft_ = holdSec;
    } else {
        slowTime_ = 0;
    }
    if (holdLeft_ > 0) {
        holdLeft_ -= dt;
        if (holdLeft_ < 0) holdLeft_ = 0;
    }
    const bool was = active_;
    active_ = holdLeft_ > 0;
    return active_ != was;
}

}  // namespace game
