/*
 * Running numbers are hashed into particle and sprite settings, so a load is repeatable without
 * any random state. A scene loads both atlases, hands its two effect systems to the game world and
 * keeps raw pointers to them. Each step then refills the systems to their target counts before
 * advancing the world by one fixed frame.
 */
#include "effects_load.h"

#include <QCoroTask>
#include <array>
#include <cmath>

#include "world/render/vfx/cinematic_skill_vfx_system.h"
#include "world/render/vfx/combat_vfx_system.h"

namespace effects_bench {

namespace {

const QString kAssetDir = QStringLiteral(VIRNAK_ASSET_DIR);

/// A repeatable value in [0, 1) for the pair (n, salt).
double hash01(long n, int salt) {
    std::uint64_t x = std::uint64_t(n) * 0x9E3779B97F4A7C15ull + std::uint64_t(salt) * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 29;
    // Dropping 11 bits leaves 53, which a double holds exactly; the largest result is (2^53 - 1) /
    // 2^53, so 1 is never reached.
    return double(x >> 11) / double(1ull << 53);
}

constexpr std::array<const char*, 12> kSprites = {"ring_soft", "glow",  "flash",       "streak", "fire",       "smoke",
                                                  "scorch",    "bolt",  "flame_patch", "star",   "flame_tongue", "glitch_bar"};
constexpr std::array<const char*, 5> kCinematic = {"inferno_bank", "thunder_column", "hex_canopy_back", "signal_helix",
                                                   "glitch_rift_upright"};

}  // namespace

// Each random property has a salt of its own, so size, speed and colour vary independently;
// reusing one would tie two together. Sprite, anchor and blending follow n directly: n = 15 gives
// "streak" (15 % 12 = 3), bottomCenter and no additive blending. As 12 is a multiple of 3, a given
// sprite is either always additive or never.
vfx::VfxEmission particle(long n) {
    const double angle = hash01(n, 1) * 2 * M_PI;
    const double speed = 40 + hash01(n, 2) * 160;
    return vfx::VfxEmission{.sprite = kSprites[std::size_t(n) % kSprites.size()],
                            .x = (hash01(n, 3) - 0.5) * kViewW * 0.9,
                            .y = (hash01(n, 4) - 0.5) * kViewH * 0.9,
                            .r = 255,
                            .g = 80 + int(hash01(n, 5) * 175),
                            .b = 40 + int(hash01(n, 6) * 200),
                            .startSize = 20 + hash01(n, 7) * 60,
                            .endSize = 8 + hash01(n, 8) * 40,
                            .life = 1.0 + hash01(n, 9) * 2.0,
                            .vx = speed * std::cos(angle),
                            .vy = 0.5 * speed * std::sin(angle),
                            .ay = 60,
                            .rot = angle,
                            .spin = (hash01(n, 10) - 0.5) * 4,
                            .baseAlpha = 0.9,
                            .fadeInFrac = 0.1,
                            .anchor = n % 5 == 0 ? vfx::VfxAnchor::bottomCenter : vfx::VfxAnchor::center,
                            .additive = n % 3 != 0};
}

// Salts continue at 11, apart from those of particle(). Five sprites against three layers repeat
// every 15 numbers, so the first 15 items cover each pairing once. The 0.3 offset makes y run from
// about -173 to 403 rather than evenly around 0.
vfx::CinematicVfxEmission cinematicItem(long n) {
    return vfx::CinematicVfxEmission{.sprite = kCinematic[std::size_t(n) % kCinematic.size()],
                                     .layer = vfx::CinematicVfxLayer(n % 3),
                                     .x = (hash01(n, 11) - 0.5) * kViewW,
                                     .y = (hash01(n, 12) - 0.3) * kViewH * 0.8,
                                     .startSize = 200 + hash01(n, 13) * 200,
                                     .endSize = 200 + hash01(n, 14) * 200,
                                     .life = 1.5 + hash01(n, 15) * 2,
                                     .alpha = 0.85,
                                     .fadeIn = 0.1,
                                     .fadeOut = 0.4,
                                     .flicker = 0.2,
                                     .flickerSpeed = 20,
                                     .rot = (hash01(n, 16) - 0.5) * 0.05,
                                     .jitterPx = 2};
}

std::unique_ptr<EffectsScene> EffectsScene::create() {
    // Blocks until the load has finished, so the scene is complete when it is returned.
    auto particleAtlas = QCoro::waitFor(vfx::VfxAtlas::load(kAssetDir));
    auto cinematicAtlas = QCoro::waitFor(vfx::CinematicSkillVfxAtlas::load(kAssetDir));
    if (!particleAtlas || !cinematicAtlas) return nullptr;
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<EffectsScene> scene(new EffectsScene);
    scene->game_.setCanvasSize(QSizeF(kViewW, kViewH));
    scene->game_.camera().moveTo(QPointF(0, 0));
    // The world takes ownership; the raw pointer is for emitting and counting, and must not be
    // deleted.
    scene->particles_ = scene->game_.world().add(std::make_unique<vfx::CombatVfxSystem>(particleAtlas));
    scene->cinematic_ = scene->game_.world().add(std::make_unique<vfx::CinematicSkillVfxSystem>(cinematicAtlas));
    // Both passes advance by zero time, so the tree is updated before the first emission without
    // ageing anything.
    scene->game_.updateTree(0);
    scene->game_.updateTree(0);
    return scene;
}

// A number is used up only when emit() accepts it; a refusal ends the loop, and the same number is
// tried again next frame. The refill comes before the update, so particles that expire during the
// update are replaced one step later and liveParticles() may read below 1300 in between.
void EffectsScene::step() {
    while (particles_->pool().liveCount() < kParticles && particles_->emit(particle(nextParticle_))) ++nextParticle_;
    while (cinematic_->liveCount() < kCinematicItems && cinematic_->emit(cinematicItem(nextItem_))) ++nextItem_;
    game_.updateTree(kFrameStep);
}

int EffectsScene::liveParticles() const { return particles_->pool().liveCount(); }

// Loads the atlas anew on each call, independent of any scene.
QImage particleAtlasImage() {
    auto atlas = QCoro::waitFor(vfx::VfxAtlas::load(kAssetDir));
    return atlas ? atlas->image() : QImage();
}

QImage cinematicAtlasImage() {
    auto atlas = QCoro::waitFor(vfx::CinematicSkillVfxAtlas::load(kAssetDir));
    return atlas ? atlas->image() : QImage();
}

}  // namespace effects_bench
