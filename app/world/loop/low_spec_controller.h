#pragma once

namespace game {

/// Switches the low-spec mode on after a stretch of slow frames and holds it for a while after the
/// last slow one, so that effects and labels do not flicker with every measurement.
class LowSpecController {
public:
    double fpsThreshold = 30;  // a measured rate strictly between 0 and this is slow
    double sustainSec = 0.7;   // continuous slowness that switches the mode on
    double holdSec = 12;       // how long the mode stays on after the last slow moment

    /// Advances by dt seconds with the measured frame rate; returns whether `active` changed.
    bool tick(double dt, double fps);

    bool active() const { return active_; }
    double slowTime() const { return slowTime_; }
    double holdLeft() const { return holdLeft_; }

private:
    double slowTime_ = 0;
    double holdLeft_ = 0;
    bool active_ = false;
};

}  // namespace game
