/*
 * Checks a controller that watches the frame rate and raises a flag when frames stay slow, then
 * drops it some time after they recover. Tests drive it through `feed`, which ticks in fixed 10 ms
 * steps and counts changes of the flag. Slow time has to add up to 0.7 s to switch the flag on,
 * and a 12 s hold delays switching it off.
 */
#include "world/loop/low_spec_controller.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kStep = 0.01;

// Feeds `seconds` of frames at `fps` in steps of 10 ms; returns how often the flag changed.
int feed(game::LowSpecController& c, double fps, double seconds) {
    int changes = 0;
    // Rounding matters because a quotient such as 0.69 / 0.01 may land just below 69, and plain
    // truncation would then lose a tick.
    for (int i = 0; i < int(std::lround(seconds / kStep)); ++i) changes += c.tick(kStep, fps) ? 1 : 0;
    return changes;
}

TEST(LowSpecController, switchesOnAfterTheSlowStretchAndHoldsTwelveSecondsAfterRecovery) {
    game::LowSpecController c;
    feed(c, 25, 0.69);
    EXPECT_FALSE(c.active()) << "0.69 s of slowness is not enough";
    EXPECT_TRUE(c.tick(kStep, 25)) << "0.70 s switches it on";
    EXPECT_TRUE(c.active());

    EXPECT_EQ(feed(c, 60, 11.9), 0);
    EXPECT_TRUE(c.active()) << "held for 12 s after the last slow tick";
    EXPECT_EQ(feed(c, 60, 0.2), 1);
    EXPECT_FALSE(c.active());
}

TEST(LowSpecController, slowTicksPastTheMarkRenewTheHold) {
    game::LowSpecController c;
    feed(c, 20, 5);
    // Without renewal the hold from 0.7 s would have ended at 12.7 s; the flag is still on at 15 s
    // because slow ticks renewed it up to 5 s.
    feed(c, 60, 10);
    EXPECT_TRUE(c.active());
    feed(c, 20, 0.5);  // under 0.7 s: the slow time restarted, so no renewal
    feed(c, 60, 2.1);
    EXPECT_FALSE(c.active());
}

struct RateCase {
    double fps;
    bool slow;
};

class LowSpecRate : public testing::TestWithParam<RateCase> {};

TEST_P(LowSpecRate, onlyMeasuredRatesUnderThirtyCountAsSlow) {
    game::LowSpecController c;
    feed(c, GetParam().fps, 1.0);
    EXPECT_EQ(c.active(), GetParam().slow);
}

// Zero, negative and NaN rates count as not measured, and 30 itself is not slow.
INSTANTIATE_TEST_SUITE_P(Rates, LowSpecRate,
                         testing::Values(RateCase{0, false}, RateCase{std::nan(""), false}, RateCase{30, false},
                                         RateCase{29.9, true}, RateCase{1, true}, RateCase{-5, false}));

TEST(LowSpecController, aNegativeStepCountsAsZero) {
    game::LowSpecController c;
    feed(c, 25, 0.69);
    c.tick(-5, 25);
    EXPECT_FALSE(c.active());
    EXPECT_NEAR(c.slowTime(), 0.69, 1e-9);
}

}  // namespace
