// Effects, curves, controllers, timers on tree time, sprite animation tickers and noise.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "game2d/curves.h"
#include "game2d/effects.h"
#include "game2d/game.h"
#include "game2d/perlin_noise.h"
#include "game2d/sprite_animation.h"
#include "game2d/timer_component.h"

namespace {

using game2d::EffectController;
using game2d::Game;
using game2d::PositionComponent;

// Runs whole steps until the time is covered, so 0.4 s at 1/60 takes 24 of them. The small
// tolerance keeps a rounded sum just under the target from adding one more step. A time that is no
// multiple of dt is overshot by part of a step.
void step(Game& game, double seconds, double dt = 1.0 / 60) {
    for (double t = 0; t < seconds - 1e-9; t += dt) game.updateTree(dt);
}

struct CurveCase {
    const char* name;
    game2d::Curve curve;
    double t;
    double expected;
};

class CurveValues : public ::testing::TestWithParam<CurveCase> {};

// The expected values are rounded to at most four decimals, hence the tolerance of 1e-3.
TEST_P(CurveValues, matchTheirDefinition) {
    EXPECT_NEAR(GetParam().curve(GetParam().t), GetParam().expected, 1e-3) << GetParam().name;
}

// The middle of easeInOutCubic is 0.5169, so a curve symmetric about its middle, giving 0.5, would
// fail. easeOutBack yields 1.0858, so callers must not assume that a curve stays within 0 to 1.
INSTANTIATE_TEST_SUITE_P(
    Curves, CurveValues,
    ::testing::Values(CurveCase{"linear", game2d::curves::linear, 0.3, 0.3},
                      CurveCase{"easeInOutCubic start", game2d::curves::easeInOutCubic, 0, 0},
                      CurveCase{"easeInOutCubic middle", game2d::curves::easeInOutCubic, 0.5, 0.5169},
                      CurveCase{"easeInOutCubic end", game2d::curves::easeInOutCubic, 1, 1},
                      CurveCase{"easeInOutCubic slow start", game2d::curves::easeInOutCubic, 0.1, 0.0158},
                      CurveCase{"easeOutBack overshoots", game2d::curves::easeOutBack, 0.6, 1.0858},
                      CurveCase{"decelerate", game2d::curves::decelerate, 0.5, 0.75},
                      CurveCase{"flipped easeIn", game2d::curves::flipped(game2d::curves::easeIn), 0.5, 0.6847}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "easeInOutCubic end"
        // becomes "easeInOutCubic_end". Names must still differ after the replacement. The cast
        // matters because isalnum is undefined for negative char values.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(EffectController, runsForwardThenBackAlongItsCurve) {
    EffectController c({.duration = 1.0, .curve = game2d::curves::linear, .reverseDuration = 0.5});
    c.advance(0.5);
    EXPECT_NEAR(c.progress(), 0.5, 1e-9);
    // This single step crosses the turn: 0.5 s finishes the way forward and 0.25 s covers half of
    // the 0.5 s way back, so progress is 0.5 again.
    c.advance(0.75);
    EXPECT_NEAR(c.progress(), 0.5, 1e-9);
    EXPECT_FALSE(c.completed());
    c.advance(0.25);
    EXPECT_NEAR(c.progress(), 0, 1e-9);
    EXPECT_TRUE(c.completed());
}

TEST(EffectController, waitsForItsStartDelayAndRepeats) {
    EffectController c({.duration = 1.0, .startDelay = 0.5, .repeatCount = 2});
    c.advance(0.5);
    EXPECT_EQ(c.progress(), 0);
    // One second completes the first run and 0.25 s goes into the second. The delay therefore
    // applies once: if it were repeated, the second run would not have begun yet.
    c.advance(1.25);
    EXPECT_NEAR(c.progress(), 0.25, 1e-9);
    EXPECT_FALSE(c.completed());
    c.advance(0.75);
    EXPECT_TRUE(c.completed());
    // After the last run progress rests at 1 and does not wrap round to the start of another.
    EXPECT_EQ(c.progress(), 1);
}

TEST(EffectController, noiseIsTaperedToZeroAtTheEnd) {
    auto c = EffectController::noise(0.2, game2d::PerlinNoise(1337, 0.01));
    double largest = 0;
    // Twelve steps of 1/60 s fill the 0.2 s. The thirteenth, after the loop, goes clearly past the
    // end, so completion does not hang on how the sum rounds.
    for (int i = 0; i < 12; ++i) {
        c.advance(1.0 / 60);
        largest = std::max(largest, std::abs(c.progress()));
        EXPECT_LE(std::abs(c.progress()), 1.0);
    }
    // Guards against noise that is flat at zero, which would pass the other checks.
    EXPECT_GT(largest, 0.0);
    c.advance(1.0 / 60);
    EXPECT_TRUE(c.completed());
    EXPECT_EQ(c.progress(), 0);
}

TEST(Effects, moveByAddsItsOffsetOverItsDurationAndRemovesItself) {
    Game game;
    auto* c = game.world().add(std::make_unique<PositionComponent>());
    c->setPosition(QPointF(10, 10));
    c->add(std::make_unique<game2d::MoveByEffect>(QPointF(0, -30), EffectController({.duration = 0.8})));
    game.updateTree(0);
    step(game, 0.4);
    // Half of the 0.8 s has passed, so half of -30 is added to the starting 10, which gives -5.
    EXPECT_NEAR(c->position().y(), -5, 1e-6);
    step(game, 0.4);
    EXPECT_NEAR(c->position().y(), -20, 1e-6);
    // The extra step finishes the effect even if 48 rounded steps fall just short of 0.8 s. The
    // pass of zero length then lets its removal take effect.
    game.updateTree(1.0 / 60);
    game.updateTree(0);
    EXPECT_TRUE(c->children().empty());
}

// Each effect has to add its own share of movement; setting an absolute position would wipe out
// the other's. The first ends at 0.5 s, and its 10 must survive while the second runs on.
TEST(Effects, twoMovesOnOneComponentAddUp) {
    Game game;
    auto* c = game.world().add(std::make_unique<PositionComponent>());
    c->add(std::make_unique<game2d::MoveByEffect>(QPointF(10, 0), EffectController({.duration = 0.5})));
    c->add(std::make_unique<game2d::MoveByEffect>(QPointF(0, 20), EffectController({.duration = 1.0})));
    game.updateTree(0);
    step(game, 1.0);
    EXPECT_NEAR(c->position().x(), 10, 1e-6);
    EXPECT_NEAR(c->position().y(), 20, 1e-6);
}

TEST(Effects, scaleByRunsTowardsTheFactorAndBackToTheStart) {
    Game game;
    auto* c = game.world().add(std::make_unique<PositionComponent>());
    c->add(game2d::ScaleEffect::by(QPointF(0.3, 0.3), EffectController({.duration = 0.12, .reverseDuration = 0.12})));
    game.updateTree(0);
    game.updateTree(0.12);
    // The factor multiplies the scale the component began with, 1 * 0.3; adding it would give 1.3.
    EXPECT_NEAR(c->scale().x(), 0.3, 1e-6);
    game.updateTree(0.12);
    EXPECT_NEAR(c->scale().x(), 1.0, 1e-6);
}

TEST(Effects, scaleToFollowsTheCurve) {
    Game game;
    auto* c = game.world().add(std::make_unique<PositionComponent>());
    c->setScale(QPointF(0.6, 0.6));
    c->add(game2d::ScaleEffect::to(QPointF(1, 1), EffectController({.duration = 1.0, .curve = game2d::curves::easeOutBack})));
    game.updateTree(0);
    game.updateTree(0.6);
    // The curve is above 1 here, so the scale is about 0.6 + 0.4 * 1.0858 = 1.034, past its
    // target, before it settles at 1.
    EXPECT_NEAR(c->scale().x(), 0.6 + 0.4 * game2d::curves::easeOutBack(0.6), 1e-6);
    game.updateTree(0.4);
    EXPECT_NEAR(c->scale().x(), 1.0, 1e-6);
}

TEST(Effects, opacityFadesAndColourFlashClearsWhenDone) {
    Game game;
    auto* c = game.world().add(std::make_unique<PositionComponent>());
    c->add(game2d::OpacityEffect::fadeOut(EffectController({.duration = 1.0})));
    c->add(std::make_unique<game2d::ColorEffect>(Qt::red, EffectController({.duration = 0.1, .reverseDuration = 0.1})));
    game.updateTree(0);
    // A tenth of the fade has run, and the flash is exactly at its turning point, at full
    // strength.
    game.updateTree(0.1);
    EXPECT_NEAR(c->opacity(), 0.9, 1e-9);
    EXPECT_NEAR(c->overlayStrength(), 1.0, 1e-9);
    game.updateTree(0.1);
    // The flash ended with the step before. After this pass of no time the overlay must be exactly
    // zero, not merely faint.
    game.updateTree(0);
    EXPECT_EQ(c->overlayStrength(), 0);
    // The steps now add up to 1.0 s, the length of the fade, which the end of the flash must not
    // have disturbed.
    game.updateTree(0.8);
    EXPECT_NEAR(c->opacity(), 0.0, 1e-9);
}

TEST(Effects, removeEffectRemovesItsTargetAfterTheDelayInTreeTime) {
    Game game;
    auto* c = game.world().add(std::make_unique<PositionComponent>());
    c->add(std::make_unique<game2d::RemoveEffect>(0.6));
    game.updateTree(0);
    step(game, 0.5);
    EXPECT_EQ(game.world().children().size(), 1u);
    // The total is now 0.7 s, past the delay of 0.6 s. The target leaves the world's children at
    // the following pass.
    step(game, 0.2);
    game.updateTree(0);
    EXPECT_TRUE(game.world().children().empty());
}

TEST(Timers, countTheTreesTimeNotTheWallClock) {
    Game game;
    int ticks = 0;
    // The last argument makes the timer repeat; without it the timer fires once. A step of 1/64 is
    // exact in binary, so 32 of them sum to exactly 0.5 and the tick cannot slip by a frame
    // through rounding.
    game.world().add(std::make_unique<game2d::TimerComponent>(0.5, [&] { ++ticks; }, true));
    game.updateTree(0);
    // However long the frames took on the wall clock, 32 steps of 1/64 s are half a second.
    for (int frame = 0; frame < 31; ++frame) game.updateTree(1.0 / 64);
    EXPECT_EQ(ticks, 0);
    game.updateTree(1.0 / 64);
    EXPECT_EQ(ticks, 1);
    for (int frame = 0; frame < 32; ++frame) game.updateTree(1.0 / 64);
    EXPECT_EQ(ticks, 2);
}

TEST(Timers, aLongStepDeliversEveryTickItCoveredAndOneShotsRemoveThemselves) {
    Game game;
    int repeating = 0, once = 0;
    game.world().add(std::make_unique<game2d::TimerComponent>(0.5, [&] { ++repeating; }, true));
    game.world().add(std::make_unique<game2d::TimerComponent>(0.5, [&] { ++once; }));
    game.updateTree(0);
    // 1.6 s holds three whole intervals of 0.5 s, so the repeating timer fires three times within
    // one step. The one-shot covers the same time but fires once.
    game.updateTree(1.6);
    EXPECT_EQ(repeating, 3);
    EXPECT_EQ(once, 1);
    game.updateTree(0);
    EXPECT_EQ(game.world().children().size(), 1u);
}

TEST(SpriteAnimation, loopsOrStopsOnItsLastFrameAndTakesASettableClock) {
    QImage img(4, 4, QImage::Format_ARGB32_Premultiplied);
    // The frames are copies of one sprite, since only indices and times are checked.
    std::vector<game2d::Sprite> frames(3, game2d::Sprite(img));
    game2d::SpriteAnimationTicker loop(game2d::SpriteAnimation::fromFrames(frames, 0.1, true));
    // Three frames of 0.1 s make a loop of 0.3 s, so 0.35 s wraps to frame 0 with 0.05 s on the
    // clock, which counts time within the current frame.
    loop.update(0.35);
    EXPECT_EQ(loop.currentIndex, 0);
    EXPECT_NEAR(loop.clock, 0.05, 1e-9);
    game2d::SpriteAnimationTicker once(game2d::SpriteAnimation::fromFrames(frames, 0.1, false));
    // The last frame has been shown for only 0.05 s. The ticker is done once that frame's time is
    // used up too, and its index then stays at 2.
    once.update(0.25);
    EXPECT_EQ(once.currentIndex, 2);
    EXPECT_FALSE(once.done());
    once.update(1);
    EXPECT_EQ(once.currentIndex, 2);
    EXPECT_TRUE(once.done());
    // Moving the ticker by hand (a phase shift) continues from there.
    loop.currentIndex = 1;
    loop.clock = 0.09;
    // 0.09 + 0.02 passes the 0.1 s of a frame, so the index moves from 1 to 2.
    loop.update(0.02);
    EXPECT_EQ(loop.currentIndex, 2);
}

TEST(PerlinNoise, isRepeatableForASeedAndVariesWithIt) {
    game2d::PerlinNoise a(1337, 0.01), b(1337, 0.01), c(7, 0.01);
    int differ = 0;
    for (int i = 0; i < 50; ++i) {
        const double x = i * 37.3, y = i * 11.1;
        EXPECT_EQ(a.noise2(x, y), b.noise2(x, y));
        EXPECT_LE(std::abs(a.noise2(x, y)), 1.0);
        if (a.noise2(x, y) != c.noise2(x, y)) ++differ;
    }
    // Not every point has to differ: the first is the origin, a lattice point, where the value is
    // zero whatever the seed. More than half of the 50 is enough to show that the seed matters.
    EXPECT_GT(differ, 25);
    // Lattice points are zero for gradient noise.
    EXPECT_EQ(a.noise2(0, 0), 0);
    // Scaled by 0.01 these are 3 and 5, whole numbers and so a lattice point away from the origin.
    EXPECT_EQ(a.noise2(300, 500), 0);
}

}  // namespace
