#pragma once

#include <QImage>
#include <memory>

#include "game2d/game.h"
#include "world/render/vfx/combat_effects.h"

namespace vfx {
class CombatVfxSystem;
class CinematicSkillVfxSystem;
}  // namespace vfx

namespace effects_bench {

constexpr int kViewW = 1280;
constexpr int kViewH = 720;
constexpr int kParticles = 1300;
constexpr int kCinematicItems = 24;
constexpr double kFrameStep = 1.0 / 60;

/// The particle and large-sprite load of a heavy fight, the same for every renderer: emission `n`
/// (a running number) always yields the same particle, so a dead one is replaced by its successor.
vfx::VfxEmission particle(long n);
vfx::CinematicVfxEmission cinematicItem(long n);

/// The load on our engine: a world with the two effect systems over the generated atlases, kept at
/// 1300 live particles and 24 large sprites.
class EffectsScene {
public:
    /// Null when the generated atlases cannot be read.
    static std::unique_ptr<EffectsScene> create();
    /// One frame's step: tops the load up and advances the world.
    void step();
    game2d::Game& game() { return game_; }
    int liveParticles() const;

private:
    EffectsScene() = default;
    game2d::Game game_;
    vfx::CombatVfxSystem* particles_ = nullptr;
    vfx::CinematicSkillVfxSystem* cinematic_ = nullptr;
    long nextParticle_ = 0;
    long nextItem_ = 0;
};

/// The generated atlas images (empty when missing).
QImage particleAtlasImage();
QImage cinematicAtlasImage();

}  // namespace effects_bench
