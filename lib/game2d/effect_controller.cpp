/*
 * Turns elapsed seconds into the progress value that effects read. advance() adds each step to the
 * clock and asks progressAt() for the value at that total time, so progress depends on the sum of
 * the steps and not on their sizes; once totalDuration() is reached it stays put until reset().
 * Curve runs and tapered noise share this path, and a set noise_ selects the second.
 */
#include "game2d/effect_controller.h"

#include <cmath>
#include <limits>

namespace game2d {

EffectController::EffectController(Options options) : options_(std::move(options)) {
    if (!options_.curve) options_.curve = curves::linear;
    if (options_.repeatCount < 1) options_.repeatCount = 1;
}

EffectController EffectController::noise(double duration, PerlinNoise noise, Curve taper) {
    EffectController c;
    c.options_.duration = duration;
    c.noise_ = std::make_shared<PerlinNoise>(noise);
    c.taper_ = taper ? std::move(taper) : Curve(curves::easeInOutCubic);
    return c;
}

double EffectController::totalDuration() const {
    if (options_.infinite) return std::numeric_limits<double>::infinity();
    const double run = options_.duration + std::max(0.0, options_.reverseDuration);
    return options_.startDelay + run * (noise_ ? 1 : options_.repeatCount);
}

double EffectController::progressAt(double t) const {
    t -= options_.startDelay;
    if (t < 0) return 0;
    const double d = options_.duration;
    if (noise_) {
        if (d <= 0 || t >= d) return 0;
        // Time in milliseconds along the noise, so that the noise frequency reads per millisecond.
        return noise_->noise2(t * 1000.0, 0) * taper_(1 - t / d);
    }
    // With 2 s forward, 1 s back and two runs, t = 5.5 leaves 2.5 in the run and gives 1 -
    // curve(0.5); from t = 6 on the result is 0.
    const double back = std::max(0.0, options_.reverseDuration);
    const double run = d + back;
    if (run <= 0) return back > 0 ? 0 : 1;
    const bool finished = !options_.infinite && t >= run * options_.repeatCount;
    if (finished) return back > 0 ? 0 : 1;
    const double inRun = std::fmod(t, run);
    if (inRun < d) return options_.curve(inRun / d);
    if (back <= 0) return 1;
    return 1 - options_.curve((inRun - d) / back);
}

void EffectController::advance(double dt) {
    if (completed_) return;
    time_ += std::max(0.0, dt);
    progress_ = progressAt(time_);
    if (time_ >= totalDuration()) completed_ = true;
}

void EffectController::reset() {
    time_ = 0;
    progress_ = 0;
    completed_ = false;
}

}  // namespace game2d
