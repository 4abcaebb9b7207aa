// The skill effect director: readiness, culling, timelines on long frames, persistent effects keyed
// by caster and skill, shakes, facing and the drone following its caster.
#include <gtest/gtest.h>

#include <cmath>

#include "recording_host.h"

namespace {

using effects_test::DirectorWorld;

// The cue times and the duration of 1.0 are picked so that two frames of 0.5 s split the work: a,
// b and c fall due in the first frame, d and the end of the timeline in the second.
TEST(SkillTimeline, aLongFrameFiresEveryDueCueInOrderButFeedsOnFrameAtMostAFiftiethOfASecond) {
    game2d::Game game;
    std::vector<std::string> log;
    std::vector<double> frameSteps;
    // Each cue copies its name, because the parameter is gone once the helper returns, but shares
    // the one log by reference, so the order of firing can be read from it.
    auto cue = [&log](std::string name) { return [&log, name] { log.push_back(name); }; };
    auto* timeline = game.world().add(std::make_unique<vfx::SkillTimeline>(
        1.0, std::vector<vfx::SkillCue>{{0.1, cue("a")}, {0.2, cue("b")}, {0.45, cue("c")}, {0.6, cue("d")}},
        [&](double dt, double) { frameSteps.push_back(dt); }, [&log] { log.push_back("stopped"); }));
    // A component handed to the world joins the tree at the next update, so this empty frame
    // mounts the timeline without moving its clock.
    game.updateTree(0);
    game.updateTree(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    // The frame callback runs once with 0.05, although the frame lasted 0.5 s and fired three
    // cues. Cues follow the full elapsed time; continuous emission gets only the capped step.
    EXPECT_EQ(frameSteps, (std::vector<double>{0.05}));
    EXPECT_DOUBLE_EQ(timeline->elapsed(), 0.5);  // the elapsed time itself is not capped
    game.updateTree(0);                          // a frame of no time does nothing at all
    EXPECT_EQ(frameSteps.size(), 1u);
    game.updateTree(0.5);
    // Elapsed time is now exactly the duration of 1.0. The cue at 0.6 still fires, and "stopped"
    // is not in the log yet, because the stop callback waits for the actual removal from the tree.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));
    game.updateTree(0.016);  // the removal queued at the duration takes effect
    EXPECT_EQ(log.back(), "stopped");
    EXPECT_TRUE(game.world().children().empty());
}

TEST(SkillVfxDirector, refusesWithoutAReadyParticleSystem) {
    DirectorWorld world;
    world.host.particles.ready = false;
    EXPECT_FALSE(world.play("skill_party_crit"));
    // Readiness is restored first, so that the second refusal can only come from the host having
    // no particle system.
    world.host.particles.ready = true;
    world.host.hasParticles = false;
    EXPECT_FALSE(world.play("skill_party_crit"));
    EXPECT_TRUE(world.host.shakes.empty());
}

// The two x positions bracket the culling edge at -360: -400 lies beyond it and -300 within it. A
// culled cast still returns true, so callers can't read the result as "something was drawn".
TEST(SkillVfxDirector, cullsEffectsMoreThan360PixelsOutsideTheViewButStillAnswersTrue) {
    DirectorWorld world;
    EXPECT_TRUE(world.play("skill_orbital_strike", {-400, 300}));
    // Two seconds pass so that a delayed stage would show up too, not just the emissions made at
    // the moment of the cast.
    world.run(2);
    EXPECT_TRUE(world.host.particles.records.empty());
    EXPECT_TRUE(world.host.shakes.empty());
    EXPECT_EQ(world.timelineCount(), 0);
    EXPECT_TRUE(world.play("skill_party_crit", {-300, 300}));
    EXPECT_FALSE(world.host.particles.records.empty());
}

TEST(SkillVfxDirector, aDelayedImpactWhoseTargetLeftTheViewShowsNothingAndDoesNotShake) {
    DirectorWorld world;
    ASSERT_TRUE(world.play("skill_orbital_strike", {640, 360}, 1, 0, 0));
    // The cast emits its first particles at once. This count is the baseline, and any later growth
    // would have to come from the impact.
    const auto closing = world.host.particles.records.size();
    // Only the view moves; the strike keeps its position. Visibility therefore has to be tested
    // again when the impact falls due, not just at the cast.
    world.host.view.translate(3000, 0);  // the camera moved away
    world.run(2);
    EXPECT_EQ(world.host.particles.records.size(), closing);
    EXPECT_TRUE(world.host.cinematic.records.empty());
    EXPECT_EQ(world.host.shakes.size(), 1u);  // the cast's own shake only
}

TEST(SkillVfxDirector, homingMissileWithoutADelayLandsAfterOneSecondUnderItsShrinkingRing) {
    DirectorWorld world;
    ASSERT_TRUE(world.play("skill_homing_missile", {640, 360}, 1, 0, 0));
    const auto& first = world.host.particles.records;
    // The ring is looked up and checked before the world runs on, because new records may move the
    // storage the iterator points into.
    auto ring = std::find_if(first.begin(), first.end(), [](const auto& r) { return r.sprite == "ring_sharp"; });
    ASSERT_NE(ring, first.end());
    EXPECT_DOUBLE_EQ(ring->emission.life, 1.0);
    EXPECT_EQ(ring->emission.startSize, 210);
    EXPECT_EQ(ring->emission.endSize, 110);
    // The frame is 1/64 s, so 0.984375 is 63 frames and the next one lands on 1.0. These fractions
    // are exact in binary, which lets the impact time be compared without a tolerance.
    world.run(0.984375);  // one frame short of a second
    EXPECT_TRUE(world.host.cinematic.records.empty());
    world.frames(1);
    ASSERT_EQ(world.host.cinematic.records.size(), 1u);
    EXPECT_DOUBLE_EQ(world.host.cinematic.records[0].time, 1.0);
    ASSERT_EQ(world.host.shakes.size(), 2u);
    // Index 0 is the shake of the cast itself, index 1 that of the impact.
    EXPECT_DOUBLE_EQ(world.host.shakes[1].magnitude, 11);  // the impact shakes at full strength
}

TEST(SkillVfxDirector, shakesScaleWithIntensityAndNoneIsAskedForAtZero) {
    DirectorWorld world;
    world.play("skill_party_attack", {640, 360}, 1, 0, 0, 0.5);
    ASSERT_EQ(world.host.shakes.size(), 1u);
    EXPECT_DOUBLE_EQ(world.host.shakes[0].duration, 0.14);
    EXPECT_DOUBLE_EQ(world.host.shakes[0].magnitude, 2.5);
    world.play("skill_party_attack", {640, 360}, 1, 0, 0, 0);
    // The count stays at 1: an intensity of zero makes no request at all, rather than one with a
    // magnitude of zero.
    EXPECT_EQ(world.host.shakes.size(), 1u);
}

TEST(SkillVfxDirector, plasmaShotFromACasterFacingSouthFiresStraightDownWithoutHalving) {
    DirectorWorld world;
    // Facing 4 is south, which is straight down on the screen, where y grows downwards. The caster
    // stands at (600, 300), away from the event position, so the muzzle check below also shows
    // which of the two points is used.
    world.host.poses[5] = {QPointF(600, 300), 4};
    world.play("skill_plasma_shot", {640, 360}, 5);
    int streaks = 0;
    for (const auto& r : world.host.particles.records) {
        if (r.sprite == "streak") {
            ++streaks;
            EXPECT_NEAR(r.emission.vx, 0, 1e-9);
            EXPECT_DOUBLE_EQ(r.emission.vy, 320);
        }
        // Glows do have their vertical speed halved, which keeps them within 0.5 * 300 = 150. The
        // streaks keep their full 320 along the aim.
        if (r.sprite == "glow") {
            EXPECT_LT(std::abs(r.emission.vy), 0.5 * 300 + 1e-9);
        }
    }
    EXPECT_EQ(streaks, 7);
    // Muzzle: pos + 12 d - (0, 26) with d pointing down.
    EXPECT_NEAR(world.host.particles.records[0].emission.x, 640, 1e-9);
    // The muzzle is 360 + 12 - 26 = 346, counted from the event position and not from the caster's
    // y of 300.
    EXPECT_NEAR(world.host.particles.records[0].emission.y, 360 + 12 - 26, 1e-9);
}

TEST(SkillVfxDirector, anUnknownCasterFacesEast) {
    DirectorWorld world;
    world.play("skill_scatter_burst", {640, 360}, 99);
    // Caster 99 has no pose, so the direction falls back to east: 640 + 10 = 650 with no rotation.
    EXPECT_DOUBLE_EQ(world.host.particles.records[0].emission.x, 650);
    EXPECT_DOUBLE_EQ(world.host.particles.records[0].emission.rot, 0);
}

TEST(SkillVfxDirector, castingAPersistentSkillAgainReplacesItWithoutLeavingAnOrphan) {
    DirectorWorld world;
    world.play("skill_data_glitch", {640, 360}, 7, 10);
    world.run(3);
    const auto* first = world.director->persistent().at({7, "skill_data_glitch"});
    world.play("skill_data_glitch", {640, 360}, 7, 10);
    const auto* second = world.director->persistent().at({7, "skill_data_glitch"});
    // The replaced timeline is still alive when the second is created, as it leaves the tree only
    // in the next frame. The two addresses therefore can't coincide by reuse.
    EXPECT_NE(first, second);
    world.frames(1);  // the replaced timeline leaves the tree; its stop must not drop the new entry
    EXPECT_EQ(world.timelineCount(), 1);
    ASSERT_EQ(world.director->persistent().size(), 1u);
    EXPECT_EQ(world.director->persistent().at({7, "skill_data_glitch"}), second);

    // One glitch emits: a slice (three bars) every 0.08 s, not two.
    const auto before = world.host.particles.countsBySprite()["glitch_bar"];
    // One second holds twelve whole intervals of 0.08 s (12 * 0.08 = 0.96), hence 36 bars. A
    // leftover first glitch would about double that.
    world.run(1);
    EXPECT_EQ(world.host.particles.countsBySprite()["glitch_bar"] - before, 3 * 12);

    // The second runs its own full ten seconds from its cast.
    world.run(8.5);
    // About 9.5 s have passed since the second cast and 12.5 s since the first, so an end time
    // inherited from the first would already have removed it. The next 0.75 s carries it past ten.
    EXPECT_EQ(world.timelineCount(), 1);
    world.run(0.75);
    EXPECT_EQ(world.timelineCount(), 0);
    EXPECT_TRUE(world.director->persistent().empty());
}

TEST(SkillVfxDirector, theSameSkillFromTwoCastersAndTwoSkillsFromOneCasterRunSideBySide) {
    DirectorWorld world;
    world.play("skill_data_glitch", {640, 360}, 1, 5);
    world.play("skill_data_glitch", {600, 360}, 2, 5);
    world.play("skill_signal_jammer", {640, 360}, 1, 5);
    // One frame lets the queued timelines join the tree before they are counted.
    world.frames(1);
    EXPECT_EQ(world.director->persistent().size(), 3u);
    EXPECT_EQ(world.timelineCount(), 3);
}

TEST(SkillVfxDirector, persistentEffectsEmitNothingAndAccumulateNothingWhileFarFromTheView) {
    DirectorWorld world;
    world.play("skill_signal_jammer", {640, 360}, 1, 10);
    const auto opening = world.host.particles.records.size();
    world.host.view.translate(5000, 0);
    // Two seconds out of view would build up several emissions if the effect kept counting its
    // intervals. The single frame after the return would then release them.
    world.run(2);
    EXPECT_EQ(world.host.particles.records.size(), opening);
    world.host.view.translate(-5000, 0);
    world.frames(1);  // no backlog is made up when it comes back
    EXPECT_EQ(world.host.particles.records.size(), opening);
}

TEST(SkillVfxDirector, theDroneFollowsItsCasterAndStaysPutOnceTheCasterIsGone) {
    DirectorWorld world;
    world.host.poses[3] = {QPointF(500, 300), 0};
    world.play("skill_hijack_drone", {640, 360}, 3, 5);
    EXPECT_DOUBLE_EQ(world.host.particles.records[0].emission.x, 534);
    EXPECT_DOUBLE_EQ(world.host.particles.records[0].emission.y, 204);
    world.host.poses[3].position = QPointF(700, 400);
    world.run(0.5);
    // The search runs backwards to find the newest glow, and is repeated after each run because
    // the records have grown.
    auto lastGlow = std::find_if(world.host.particles.records.rbegin(), world.host.particles.records.rend(),
                                 [](const auto& r) { return r.sprite == "glow"; });
    EXPECT_DOUBLE_EQ(lastGlow->emission.x, 734);
    // Erasing the pose stands for a caster that is gone. The drone then uses the event position,
    // not the caster's last known x of 700.
    world.host.poses.erase(3);
    world.run(0.5);
    lastGlow = std::find_if(world.host.particles.records.rbegin(), world.host.particles.records.rend(),
                            [](const auto& r) { return r.sprite == "glow"; });
    EXPECT_DOUBLE_EQ(lastGlow->emission.x, 674);  // the event position plus (34, -96)
}

TEST(SkillVfxDirector, aDroneWithoutADurationLastsTwentySeconds) {
    DirectorWorld world;
    world.play("skill_hijack_drone", {640, 360}, 3, 0);
    // The duration of zero selects the default of 20 s: still running at 19.9, gone by 20.1.
    world.run(19.9);
    EXPECT_EQ(world.timelineCount(), 1);
    world.run(0.2);
    EXPECT_EQ(world.timelineCount(), 0);
}

TEST(SkillVfxDirector, lowSpecSwitchingOnThinsARunningEffectFromItsNextStage) {
    DirectorWorld world;
    world.play("skill_scatter_burst");
    EXPECT_EQ(world.host.particles.records.size(), 1u);  // the muzzle
    world.frames(1);                                     // first volley: 18
    // Each volley reads the low spec flag when it emits, so a change reaches effects that are
    // already running. The number of volleys doesn't change with it.
    world.host.low = true;
    world.run(0.5);  // the two later volleys were fixed at the cast, each now thinned to 8
    EXPECT_EQ(world.host.particles.records.size(), 1u + 18 + 8 + 8);
}

TEST(SkillVfxDirector, withoutACinematicSystemRecipesStillEmitTheirParticles) {
    DirectorWorld world;
    // Unlike the particle system, the cinematic system is optional: the cast goes on without it.
    world.host.hasCinematic = false;
    world.play("skill_overcurrent_field");
    world.run(1);
    EXPECT_EQ(world.host.particles.countsBySprite()["lightning_column"], 5);
}

TEST(SkillVfxDirector, removingTheDirectorStopsItsTimelinesAndClearsThePersistentMap) {
    DirectorWorld world;
    world.play("skill_signal_jammer", {640, 360}, 1, 10);
    world.play("skill_flame_vortex");
    world.frames(2);
    world.director->removeFromParent();
    world.frames(1);
    // The count is taken after the frame in which the removal takes effect. From here on the test
    // watches only the host's records, since the director itself may be gone.
    const auto emitted = world.host.particles.records.size();
    world.run(1);
    EXPECT_EQ(world.host.particles.records.size(), emitted);
}

TEST(SkillVfxDirector, flameTonguesWidenDuringTheFirstHalfSecond) {
    DirectorWorld world;
    world.play("skill_flame_vortex");
    world.run(2);
    // Tongues of the field around the centre: distance ranges by elapsed time (vertical halved).
    for (const auto& r : world.host.particles.records) {
        // Tongues emitted before 0.6 s are passed over, because the field is still widening then
        // and has not reached its final range.
        if (r.sprite != "flame_tongue" || r.time < 0.6) continue;
        // The field is flattened to half height on the screen. Doubling dy undoes that, so the
        // distance can be compared with a circular range of 20 to 150.
        const double dx = r.emission.x - 640, dy = (r.emission.y - 360) * 2;
        const double d = std::hypot(dx, dy);
        EXPECT_GE(d, 20 - 1e-9);
        EXPECT_LE(d, 150 + 1e-9);
    }
}

}  // namespace
