#pragma once

#include <random>
#include <vector>

#include "game2d/position_component.h"
#include "world/render/vfx/zone_ambience.h"

namespace vfx {

/// Kinds of ambient motes.
enum class ParticleSpec { cityDust, pollen, ember, fogWisp };

ParticleSpec particleSpecFor(ZoneKind kind);

/// A few dozen soft motes drifting over the visible world in the zone's kind (pollen, embers, dust,
/// fog), as many as the particle setting asks (at most 8 in low-spec mode), recycled in place. The motes
/// move together in steps of kStepSeconds: they drift a few pixels a second, so a step moves each by about
/// half a pixel, and the frames between steps show them unchanged (a still scene draws nothing then).
class EnvironmentParticleSystem : public game2d::PositionComponent {
public:
    static constexpr std::uint32_t kSeed = 20260619;
    static constexpr double kRecycleMargin = 200;
    static constexpr double kStepSeconds = 0.05;

    struct Mote {
        double x = 0;
        double y = 0;
        double vx = 0;
        double vy = 0;
        double age = 0;
        double life = 1;
        double phase = 0;
        double radius = 2;
    };

    EnvironmentParticleSystem(int priority, AmbienceSource inputs);

    int targetCount() const { return target_; }
    ParticleSpec spec() const { return spec_; }
    const std::vector<Mote>& motes() const { return motes_; }

protected:
    void update(double dt) override;
    void render(game2d::Canvas& canvas) override;

private:
    void respawn(Mote& mote, const QRectF& view);
    double r() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }

    AmbienceSource inputs_;
    int target_ = 0;
    ParticleSpec spec_ = ParticleSpec::cityDust;
    std::vector<Mote> motes_;
    double unstepped_ = 0;  // time not yet stepped, less than kStepSeconds
    std::mt19937 random_{kSeed};
};

}  // namespace vfx
