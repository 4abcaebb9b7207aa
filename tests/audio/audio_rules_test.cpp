/*
 * Tests the rules that decide whether, when and where a sound is heard, without an audio engine.
 * SfxThrottle is given the time in milliseconds with each request, FootstepScheduler gathers frame
 * times and calls back when a step is due, and panXForRect maps a position to a stereo side. Time
 * is passed in by hand, so the limits can be hit to the millisecond.
 */
#include <gtest/gtest.h>

#include "services/audio/footstep_scheduler.h"
#include "services/audio/sfx_throttle.h"
#include "services/audio/sound_pan.h"

namespace {

using game_audio::ActorState;
using game_audio::AudioCue;
using game_audio::SfxThrottle;

// The window is fixed, not sliding. Plays at 0 and 100 fill the first one, and 200 opens the next.
// The play at 250 is allowed although 100 and 200 both lie within the 200 ms before it; with 200
// it fills the window that lasts until 399.
TEST(SfxThrottle, atMostTwoNonPriorityEffectsStartInAWindow) {
    SfxThrottle throttle;
    EXPECT_TRUE(throttle.allow(AudioCue::uiClick, 0));
    EXPECT_TRUE(throttle.allow(AudioCue::uiConfirm, 100));
    EXPECT_FALSE(throttle.allow(AudioCue::uiCancel, 150));
    EXPECT_FALSE(throttle.allow(AudioCue::uiCancel, 199));
    EXPECT_TRUE(throttle.allow(AudioCue::uiCancel, 200)) << "a new window begins 200 ms after the first";
    EXPECT_TRUE(throttle.allow(AudioCue::uiError, 250));
    EXPECT_FALSE(throttle.allow(AudioCue::uiClick, 399));
}

TEST(SfxThrottle, refusedPlayDoesNotMoveTheCooldown) {
    SfxThrottle throttle;
    EXPECT_TRUE(throttle.allow(AudioCue::mobHit, 0));
    EXPECT_FALSE(throttle.allow(AudioCue::mobHit, 300));
    // Had the refusal at 300 restarted the cooldown, only 100 ms of it would have passed here.
    EXPECT_TRUE(throttle.allow(AudioCue::mobHit, 400)) << "the cooldown still counts from the accepted play";

    // A cue refused by a full window does not start its cooldown either.
    EXPECT_TRUE(throttle.allow(AudioCue::uiClick, 1000));
    EXPECT_TRUE(throttle.allow(AudioCue::uiConfirm, 1001));
    // The window opened at 1000 already holds two plays. At 1200 a new one opens, and the cue
    // passes because this refusal left no trace.
    EXPECT_FALSE(throttle.allow(AudioCue::pcAttack, 1002));
    EXPECT_TRUE(throttle.allow(AudioCue::pcAttack, 1200));
}

TEST(SfxThrottle, priorityCuesKeepTheirCooldownButNeverUseTheWindow) {
    SfxThrottle throttle;
    EXPECT_TRUE(throttle.allow(AudioCue::rewardLevelUp, 0));
    EXPECT_FALSE(throttle.allow(AudioCue::rewardLevelUp, 1000));
    EXPECT_TRUE(throttle.allow(AudioCue::rewardLevelUp, 1600));

    // Four different cues at the same instant are twice what the window would admit, and each has
    // its own cooldown.
    for (AudioCue skill :
         {AudioCue::skillScatter, AudioCue::skillFlame, AudioCue::skillPlasma, AudioCue::skillDrone})
        EXPECT_TRUE(throttle.allow(skill, 5000));
    // The flame cue's cooldown is 800 ms: 799 after the play at 5000 is refused, 800 is allowed.
    EXPECT_FALSE(throttle.allow(AudioCue::skillFlame, 5799));
    EXPECT_TRUE(throttle.allow(AudioCue::skillFlame, 5800));
    // The burst left the window untouched: two ordinary effects still start.
    EXPECT_TRUE(throttle.allow(AudioCue::uiClick, 5800));
    EXPECT_TRUE(throttle.allow(AudioCue::uiConfirm, 5800));
}

// Records the steps a scheduler reports. The callback captures this, so a Steps object must not be
// copied or moved; heard is declared first so that it exists before the scheduler and outlives it.
struct Steps {
    std::vector<ActorState> heard;
    game_audio::FootstepScheduler scheduler{[this](ActorState s) { heard.push_back(s); }};

    void run(ActorState state, double dt, int frames) {
        scheduler.state = state;
        for (int i = 0; i < frames; ++i) scheduler.update(dt);
    }
};

// Two frames of 0.15 s give 0.30 and no step, the third reaches 0.45. Six more add 0.90 s, which
// is two further steps. Running for 9 x 0.1 s gives three steps at 0.30 each.
TEST(FootstepScheduler, walkingStepsEvery045SecondsAndRunningEvery030) {
    Steps steps;
    steps.run(ActorState::walk, 0.15, 2);
    EXPECT_TRUE(steps.heard.empty());
    steps.run(ActorState::walk, 0.15, 1);
    EXPECT_EQ(steps.heard.size(), 1u);
    steps.run(ActorState::walk, 0.15, 6);
    EXPECT_EQ(steps.heard.size(), 3u);

    Steps running;
    running.run(ActorState::run, 0.1, 9);
    EXPECT_EQ(running.heard, std::vector<ActorState>(3, ActorState::run));
}

// Without the reset the two walks of 0.35 s would add up to 0.70 and pass 0.45. The second 0.35 is
// kept on the switch to run, where it already exceeds 0.30, so one short frame is enough.
TEST(FootstepScheduler, stoppingResetsAndSwitchingToRunKeepsTheTimeGathered) {
    Steps steps;
    steps.run(ActorState::walk, 0.35, 1);
    steps.run(ActorState::idle, 0.1, 1);
    steps.run(ActorState::walk, 0.35, 1);
    EXPECT_TRUE(steps.heard.empty()) << "stopping reset the timer";
    steps.run(ActorState::run, 1.0 / 60, 1);
    EXPECT_EQ(steps.heard, std::vector<ActorState>{ActorState::run}) << "a run step on the next frame";
    steps.run(ActorState::attack, 0.5, 2);
    EXPECT_EQ(steps.heard.size(), 1u);
}

// The pan is 0.7 times the offset from the centre in half widths: x 200 gives (200 - 300) / 200 =
// -0.5, hence -0.35. Positions beyond the edge, such as 900, stay at 0.7.
TEST(SoundPan, panFollowsThePositionAcrossTheVisibleRectangle) {
    const QRectF view(100, 0, 400, 300);  // centre x 300, half width 200
    EXPECT_DOUBLE_EQ(game_audio::panXForRect({300, 10}, view), 0.0);
    EXPECT_DOUBLE_EQ(game_audio::panXForRect({500, 10}, view), 0.7);
    EXPECT_DOUBLE_EQ(game_audio::panXForRect({900, 10}, view), 0.7);
    EXPECT_DOUBLE_EQ(game_audio::panXForRect({100, 10}, view), -0.7);
    EXPECT_DOUBLE_EQ(game_audio::panXForRect({200, 10}, view), -0.35);
    // A rectangle without width has no half width to divide by, so the answer is the centre.
    EXPECT_DOUBLE_EQ(game_audio::panXForRect({200, 10}, QRectF(100, 0, 0, 300)), 0.0);
}

}  // namespace
