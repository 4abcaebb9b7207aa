// The particle pool: its cap, reuse of the lowest free record, ballistic steps and fading.
#include <gtest/gtest.h>

#include "world/render/vfx/combat_vfx_pool.h"

namespace {

using vfx::CombatVfxPool;
using vfx::VfxEmission;
using vfx::VfxLayer;

// Fields not named here keep their defaults, so these particles differ just in life and starting
// x.
VfxEmission particle(double life, double x = 0) {
    return VfxEmission{.sprite = "glow", .x = x, .y = 0, .startSize = 10, .endSize = 20, .life = life};
}

TEST(CombatVfxPool, neverHoldsMoreThanItsCapAndRefusesWithoutDisplacing) {
    CombatVfxPool pool;
    // Record i gets a life of 1 + i, so the records die one after another and a step can free a
    // known few.
    for (int i = 0; i < CombatVfxPool::kCapacity; ++i)
        ASSERT_TRUE(pool.emit(particle(1 + i), 2, VfxLayer::foreground));
    EXPECT_FALSE(pool.emit(particle(1), 2, VfxLayer::foreground));
    EXPECT_EQ(pool.liveCount(), CombatVfxPool::kCapacity);
    EXPECT_EQ(pool.particles().size(), std::size_t(CombatVfxPool::kCapacity));
    // Records 0 and 1 die first (lives 1 and 2); the next emissions take them, lowest first.
    pool.step(2.0);
    EXPECT_EQ(pool.liveCount(), CombatVfxPool::kCapacity - 2);
    ASSERT_TRUE(pool.emit(particle(5, 111), 3, VfxLayer::foreground));
    EXPECT_EQ(pool.particles()[0].x, 111);
    ASSERT_TRUE(pool.emit(particle(5, 222), 3, VfxLayer::foreground));
    EXPECT_EQ(pool.particles()[1].x, 222);
    // Both freed records are taken again, so the pool is back at its cap and refuses.
    EXPECT_FALSE(pool.emit(particle(5), 3, VfxLayer::foreground));
    EXPECT_EQ(pool.particles().size(), std::size_t(CombatVfxPool::kCapacity));
}

// Records 1 and 3 die in the step. Dead records stay in the list, so indices do not shift; the
// gaps are filled in order, and only the third emission appends a sixth record at index 5.
TEST(CombatVfxPool, reusesTheLowestFreeRecordAfterScatteredDeaths) {
    CombatVfxPool pool;
    for (double life : {5.0, 0.5, 5.0, 0.5, 5.0}) pool.emit(particle(life), 0, VfxLayer::ground);
    pool.step(1.0);
    ASSERT_EQ(pool.liveCount(), 3);
    pool.emit(particle(5, 7), 0, VfxLayer::ground);
    pool.emit(particle(5, 8), 0, VfxLayer::ground);
    pool.emit(particle(5, 9), 0, VfxLayer::ground);
    EXPECT_EQ(pool.particles()[1].x, 7);
    EXPECT_EQ(pool.particles()[3].x, 8);
    ASSERT_EQ(pool.particles().size(), 6u);
    EXPECT_EQ(pool.particles()[5].x, 9);
}

// The speed is updated before the position: vy becomes 0 first, so y stays 0, where the old speed
// would have given -10.
TEST(CombatVfxPool, stepsBallisticallyAndAVeryLongFrameKillsWithoutMoving) {
    CombatVfxPool pool;
    pool.emit(VfxEmission{.sprite = "fire", .life = 10, .vx = 10, .vy = -20, .ay = 40, .spin = 2}, 9,
              VfxLayer::foreground);
    pool.emit(VfxEmission{.sprite = "fire", .life = 1, .vx = 10}, 9, VfxLayer::foreground);
    pool.step(0.5);
    const auto& p = pool.particles()[0];
    EXPECT_DOUBLE_EQ(p.vy, 0);      // -20 + 40 * 0.5
    EXPECT_DOUBLE_EQ(p.y, 0);       // moved with the new vertical speed
    EXPECT_DOUBLE_EQ(p.x, 5);
    EXPECT_DOUBLE_EQ(p.rot, 1);
    // The first is 5.5 s old out of 10 and moves by 10 * 5 to 55. The second passes its life of 1
    // and keeps x at 5, as age is checked before movement.
    pool.step(5.0);                 // long frame: the first moves by the whole dt, the second dies
    EXPECT_DOUBLE_EQ(pool.particles()[0].x, 55);
    EXPECT_FALSE(pool.particles()[1].alive);
    EXPECT_DOUBLE_EQ(pool.particles()[1].x, 5);
    EXPECT_EQ(pool.liveCount(), 1);
}

// A life of zero is raised to 0.0001, so the particle is emitted normally and the first step of
// 0.001 s outlives it.
TEST(CombatVfxPool, nonPositiveLifeDiesAtTheFirstStep) {
    CombatVfxPool pool;
    pool.emit(particle(0), 0, VfxLayer::foreground);
    EXPECT_DOUBLE_EQ(pool.particles()[0].life, 0.0001);
    pool.step(0.001);
    EXPECT_EQ(pool.liveCount(), 0);
}

TEST(VfxParticle, fadesOutOverItsLifeAndInOverItsFadeInFraction) {
    vfx::VfxParticle p;
    p.life = 1;
    p.baseAlpha = 1;
    p.fadeInFrac = 0.25;
    p.age = 0;
    EXPECT_DOUBLE_EQ(p.alpha(), 0);
    p.age = 0.125;
    EXPECT_DOUBLE_EQ(p.alpha(), 0.875 * 0.5);
    p.age = 0.5;
    EXPECT_DOUBLE_EQ(p.alpha(), 0.5);
    // A life set to zero directly counts as finished, so no division by zero reaches the result.
    p.life = 0;
    EXPECT_DOUBLE_EQ(p.progress(), 1);
}

}  // namespace
