#pragma once

#include <memory>

#include "game2d/curves.h"
#include "game2d/perlin_noise.h"

namespace game2d {

/// Drives an effect's progress over time: a forward run along a curve, an optional run back
/// (progress 1 -> 0), an optional start delay and repetition; or noise tapered over a duration.
class EffectController {
public:
    struct Options {
        double duration = 0;
        Curve curve = curves::linear;
        /// When above 0, progress runs back to 0 over this many seconds after the forward run.
        double reverseDuration = 0;
        double startDelay = 0;
        /// Number of runs (forward and back); ignored when `infinite`.
        int repeatCount = 1;
        bool infinite = false;
    };

    explicit EffectController(Options options);
    /// Progress = noise along time x taper(1 - t / duration): full strength at first, 0 at the end.
    static EffectController noise(double duration, PerlinNoise noise, Curve taper = curves::easeInOutCubic);

    double progress() const { return progress_; }
    bool completed() const { return completed_; }
    /// Seconds of the whole run, or infinity for an infinite controller.
    double totalDuration() const;
    void advance(double dt);
    void reset();

private:
    EffectController() = default;
    double progressAt(double t) const;

    Options options_;
    std::shared_ptr<PerlinNoise> noise_;
    Curve taper_;
    double time_ = 0;
    double progress_ = 0;
    bool completed_ = false;
};

}  // namespace game2d
