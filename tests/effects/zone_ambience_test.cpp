// Environment motes and zone tints in a world stepped frame by frame: zone kinds, mote counts and
// recycling within the view, and the tints for a table of zones and server ticks.
#include <gtest/gtest.h>

#include "game2d/game.h"
#include "world/render/vfx/environment_particle_system.h"
#include "world/render/vfx/zone_tint_component.h"

namespace {

using game_settings::ParticleLevel;
using vfx::ZoneKind;

// The cases fix the order of the tests. Only the exact key "safe" is safe, so "safezone" falls
// through to hunt; mountain is tried before city, so "mountain_gangnam" is a mountain; no key at
// all is neutral.
TEST(ZoneKindOf, classifiesZoneKeysInTableOrder) {
    const std::pair<std::optional<QString>, ZoneKind> cases[] = {
        {std::nullopt, ZoneKind::neutral},       {QString("safe"), ZoneKind::safe},
        {QString("safezone"), ZoneKind::hunt},   {QString("kwanak_mountain"), ZoneKind::mountain},
        {QString("gangnam_station"), ZoneKind::city}, {QString("dongdaemun"), ZoneKind::city},
        {QString("mountain_gangnam"), ZoneKind::mountain}, {QString("hunt_3"), ZoneKind::hunt},
        {QString(""), ZoneKind::hunt},
    };
    for (const auto& [key, kind] : cases) EXPECT_EQ(vfx::zoneKindOf(key), kind) << key.value_or("none").toStdString();
}

// A world with both ambience components, which read their settings through a callback on each use.
// Tests change the inputs and step the game, without telling the components.
struct AmbienceWorld {
    AmbienceWorld() {
        inputs.particle = ParticleLevel::off;
        game.setCanvasSize(QSizeF(800, 600));
        game.camera().moveTo(QPointF(1000, 500));
        // The callback captures this object's address, so an AmbienceWorld must stay where it was
        // built and not be copied or moved.
        auto source = [this] { return inputs; };
        motes = game.world().add(std::make_unique<vfx::EnvironmentParticleSystem>(1073741822, source));
        tint = game.world().add(std::make_unique<vfx::ZoneTintComponent>(1073741823, source));
        game.updateTree(0);
    }
    // Computed on each call, because tests move the camera.
    QRectF view() { return game.camera().visibleWorldRect(); }
    // Declared before the game so that it is destroyed after it: the components in the game hold a
    // callback that reads these inputs.
    vfx::AmbienceInputs inputs;
    game2d::Game game;
    vfx::EnvironmentParticleSystem* motes = nullptr;
    vfx::ZoneTintComponent* tint = nullptr;
};

TEST(EnvironmentParticleSystem, followsTheParticleLevelAndLowSpecCapsIt) {
    AmbienceWorld w;
    // The cases run in turn on one world, so the count has to shrink as well as grow: 0, 40, 20,
    // 8, 0, 40. Low spec is a ceiling of 8 and not a fixed number, as "off" stays at 0.
    const std::tuple<ParticleLevel, bool, int> cases[] = {
        {ParticleLevel::off, false, 0}, {ParticleLevel::high, false, 40}, {ParticleLevel::low, false, 20},
        {ParticleLevel::high, true, 8},  {ParticleLevel::off, true, 0},   {ParticleLevel::high, false, 40},
    };
    for (const auto& [level, lowSpec, count] : cases) {
        w.inputs.particle = level;
        w.inputs.lowSpec = lowSpec;
        w.game.updateTree(1.0 / 60);
        EXPECT_EQ(int(w.motes->motes().size()), count);
        EXPECT_EQ(w.motes->targetCount(), count);
    }
    // Filled at once, spread over the visible rectangle.
    for (const auto& m : w.motes->motes()) EXPECT_TRUE(w.view().adjusted(-20, -20, 20, 20).contains(m.x, m.y));
}

TEST(EnvironmentParticleSystem, recyclesMotesThatOutliveTheirLifeOrDriftFarFromTheView) {
    AmbienceWorld w;
    w.inputs.particle = ParticleLevel::high;
    w.inputs.zoneKey = QString("hunt_1");
    w.game.updateTree(1.0 / 60);
    EXPECT_EQ(w.motes->spec(), vfx::ParticleSpec::ember);
    for (const auto& m : w.motes->motes()) EXPECT_LT(m.vy, 0);  // embers rise
    // Twenty simulated seconds, checked after each frame, give motes time to age and drift. None
    // may be seen past its life, even for one frame.
    for (int i = 0; i < 60 * 20; ++i) {
        w.game.updateTree(1.0 / 60);
        for (const auto& m : w.motes->motes()) {
            ASSERT_LE(m.age, m.life);
            ASSERT_TRUE(w.view().adjusted(-200, -200, 200, 200).contains(m.x, m.y));
        }
    }
    // The jump is thousands of pixels, so no mote can still be near the view. All must be reborn
    // in the very next update, with an age of 0 and without changing their number.
    w.game.camera().moveTo(QPointF(5000, 5000));  // the camera jumps: every mote comes back into view
    w.game.updateTree(1.0 / 60);
    for (const auto& m : w.motes->motes()) {
        EXPECT_TRUE(w.view().adjusted(-1, -1, 1, 1).contains(m.x, m.y));
        EXPECT_EQ(m.age, 0);
    }
    EXPECT_EQ(w.motes->motes().size(), 40u);
}

TEST(EnvironmentParticleSystem, motesMoveTogetherInStepsAndStandStillBetweenThem) {
    // A still scene draws nothing between two steps: every mote holds its place and its fade.
    AmbienceWorld w;
    w.inputs.particle = ParticleLevel::low;
    w.inputs.zoneKey = QString("safe");
    w.game.updateTree(0);
    const auto positions = [&] {
        std::vector<std::tuple<double, double, double>> at;
        for (const auto& m : w.motes->motes()) at.emplace_back(m.x, m.y, m.age);
        return at;
    };
    // The frame counts bracket the step length: at 144 frames a second six frames (0.0417 s) are
    // too few and seven (0.0486 s) are enough. A frame of 0.25 s is longer than a step, so the
    // motes move in each one.
    const struct {
        double frameSeconds;
        int framesPerStep;
    } cases[] = {{1.0 / 60, 3}, {1.0 / 144, 7}, {1.0 / 30, 2}, {0.25, 1}};
    for (const auto& c : cases) {
        int moved = 0, frames = 0;
        std::vector<std::tuple<double, double, double>> before = positions();
        const std::vector<std::tuple<double, double, double>> start = before;
        // Twelve whole steps are run, so each case ends on a step and leaves no waiting time to
        // upset the frame count of the next.
        for (; frames < 12 * c.framesPerStep; ++frames) {
            w.game.updateTree(c.frameSeconds);
            const auto after = positions();
            if (after != before) {
                ++moved;
                ASSERT_EQ((frames + 1) % c.framesPerStep, 0) << c.frameSeconds << " moved at frame " << frames;
            }
            before = after;
        }
        EXPECT_EQ(moved, 12) << c.frameSeconds;
        // Time is neither lost nor gained by stepping: a mote ages by every frame's time, unless it was
        // born again meanwhile.
        const double elapsed = frames * c.frameSeconds;
        for (std::size_t i = 0; i < start.size(); ++i) {
            const double age = std::get<2>(before[i]);
            // A mote that lived through the case has its starting age plus the elapsed time, so it
            // can't be below the elapsed time. A smaller age means it started again from 0.
            if (age < elapsed) continue;  // born again within the frames
            EXPECT_NEAR(age - std::get<2>(start[i]), elapsed, 1e-9) << c.frameSeconds << " mote " << i;
        }
    }
}

TEST(ZoneTintComponent, theDayCycleFollowsTheServerTick) {
    const std::pair<std::int64_t, QColor> cases[] = {
        {0, QColor(32, 26, 48, 36)},         {40500, QColor(0, 0, 0, 0)},      {81000, QColor(255, 122, 42, 34)},
        {121500, QColor(20, 40, 64, 60)},    {162000, QColor(32, 26, 48, 36)}, {162000 + 81000, QColor(255, 122, 42, 34)},
    };
    for (const auto& [tick, colour] : cases) {
        // The cycle is 162000 ticks long, with the listed colours at each quarter. Tick 243000
        // wraps to 81000, which is 0.5 and the same colour as on the first day.
        const double x = double(tick % 162000) / 162000;
        EXPECT_EQ(vfx::ZoneTintComponent::dayCycleColour(x).rgba(), colour.rgba()) << tick;
    }
    const QColor halfway = vfx::ZoneTintComponent::dayCycleColour(0.125);
    // 0.125 is midway between the colours at 0 and 0.25, so the alpha is (36 + 0) / 2 = 18.
    EXPECT_EQ(halfway.alpha(), 18);
}

TEST(ZoneTintComponent, easesTowardsTheZoneAndTimeTintsAndFadesOutWithoutColourGrading) {
    AmbienceWorld w;
    struct Case {
        std::optional<QString> zone;
        std::int64_t tick;
        QColor zoneTint;
        QColor timeTint;
    };
    const Case cases[] = {
        {QString("safe"), 81000, QColor(255, 224, 176, 24), QColor(255, 122, 42, 34)},
        {QString("hunt_2"), 40500, QColor(255, 46, 106, 26), QColor(0, 0, 0, 0)},
        {QString("kwanak_mountain"), 121500, QColor(30, 74, 64, 26), QColor(20, 40, 64, 60)},
        {std::nullopt, 0, QColor(14, 90, 106, 10), QColor(32, 26, 48, 36)},
    };
    for (const auto& c : cases) {
        w.inputs.zoneKey = c.zone;
        w.inputs.newestServerTick = c.tick;
        // Thirty seconds of frames let the easing settle on the exact target colour. The server
        // tick is held still, so the time tint has a fixed target too.
        for (int i = 0; i < 60 * 30; ++i) w.game.updateTree(1.0 / 60);
        EXPECT_EQ(w.tint->zoneTint().rgba(), c.zoneTint.rgba()) << c.zone.value_or("none").toStdString();
        EXPECT_EQ(w.tint->timeTint().rgba(), c.timeTint.rgba()) << c.tick;
    }
    w.inputs.colorGrading = false;
    w.game.updateTree(1.0 / 60);
    // The last case left the zone tint at an alpha of just 10, and even that must survive the
    // first frame after grading is switched off.
    EXPECT_GT(w.tint->zoneTint().alpha(), 0);  // fading, not cut
    for (int i = 0; i < 60 * 30; ++i) w.game.updateTree(1.0 / 60);
    EXPECT_EQ(w.tint->zoneTint().alpha(), 0);
    EXPECT_EQ(w.tint->timeTint().alpha(), 0);
}

}  // namespace
