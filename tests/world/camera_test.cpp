/*
 * Checks the camera from two sides: CameraControls, which turns zoom, pan, shake and tap calls
 * into camera changes and hook calls, and CameraLeadTarget, which offsets the followed point ahead
 * of a moving player. The first group runs on a fixture whose hooks read and write its own fields,
 * so a test steers the controls by changing a field and reads the outcome from taps, hudZoom or
 * the viewfinder. The lead tests need no game tree: they call stepLead directly with a time step
 * and a view size.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/event_loop.h"
#include "game2d/effects.h"
#include "world/iso_hunt_world.h"
#include "world/render/camera_controls.h"
#include "world/render/camera_lead_target.h"
#include "world/render/remote_player_component.h"
#include "world/render/town_npc_component.h"
#include "world_actors_fixture.h"

namespace game {
namespace {

class CameraTest : public ::testing::Test, public testing::ActorFixture {
protected:
    CameraTest() {
        CameraControls::Hooks hooks;
        // These hooks read the fields when called, so a test can flip trading, shakeOn or lowSpec
        // midway without rebuilding the controls.
        hooks.isTrading = [this] { return trading; };
        hooks.screenShakeEnabled = [this] { return shakeOn; };
        hooks.lowSpec = [this] { return lowSpec; };
        hooks.hudZoom = [this] { return hudZoom; };
        hooks.setHudZoom = [this](double z) { hudZoom = z; };
        hooks.onOpenNpcSheet = [this](int id, int catalogId) { taps.push_back(QStringLiteral("npc %1/%2").arg(id).arg(catalogId)); };
        hooks.selectRemotePc = [this](std::uint64_t sid, const QString& name) {
            taps.push_back(QStringLiteral("pc %1 %2").arg(sid).arg(name));
        };
        hooks.clearSelectedPc = [this] { taps.push_back(QStringLiteral("clear")); };
        hooks.requestManualMoveTo = [this](QPointF cm) {
            taps.push_back(QStringLiteral("move %1,%2").arg(cm.x()).arg(cm.y()));
        };
        controls = std::make_unique<CameraControls>(game.camera(), hooks);
    }
    /// A viewport point over a world-space screen point (viewfinder at the origin, zoom 1, 1280 x 720).
    static QPointF screenOf(QPointF worldScreen) { return worldScreen + QPointF(640, 360); }

    std::unique_ptr<CameraControls> controls;
    bool trading = false;
    bool shakeOn = true;
    double hudZoom = 1.0;
    QStringList taps;
};

TEST_F(CameraTest, zoomIsClampedBetweenAThirdAndThree) {
    struct Case {
        double start;
        double to;
        double factor;
        double expected;
    } cases[] = {{1, 10, 1, 3}, {1, 0.1, 1, 1.0 / 3}, {1, 3, 1.1, 3}, {1, 1, 1.1, 1.1}, {1, 1.0 / 3, 1 / 1.1, 1.0 / 3}};
    for (const auto& c : cases) {
        // The zoomTo clamps first and zoomBy again: from 3, a factor of 1.1 would give 3.3 but
        // stays at 3, and 1/3 divided by 1.1 stays at 1/3.
        controls->zoomTo(c.to);
        controls->zoomBy(c.factor);
        EXPECT_DOUBLE_EQ(controls->zoom(), c.expected);
    }
}

TEST_F(CameraTest, theHudZoomCyclesOneTwoHalf) {
    controls->cycleHudZoom();
    EXPECT_DOUBLE_EQ(hudZoom, 2);
    controls->cycleHudZoom();
    EXPECT_DOUBLE_EQ(hudZoom, 0.5);
    controls->cycleHudZoom();
    EXPECT_DOUBLE_EQ(hudZoom, 1);
    hudZoom = 1.3;  // after a pinch
    // 1.3 lies off the 1, 2, 0.5 cycle and goes to 2 next, the same as from 1.
    controls->cycleHudZoom();
    EXPECT_DOUBLE_EQ(hudZoom, 2);
    // The cycle drives the world's zoom along with the HUD's, and resetView below puts both back
    // to 1.
    EXPECT_DOUBLE_EQ(controls->zoom(), 2);
    controls->cameraFollowing = false;
    controls->resetView();
    EXPECT_DOUBLE_EQ(controls->zoom(), 1);
    EXPECT_DOUBLE_EQ(hudZoom, 1);
    EXPECT_TRUE(controls->cameraFollowing);
}

TEST_F(CameraTest, pinchAndDrag) {
    controls->handleScaleStart();
    controls->handleScaleUpdate(2, QPointF(), 1.5);
    EXPECT_DOUBLE_EQ(controls->zoom(), 1.5);
    controls->handleScaleUpdate(2, QPointF(), 4);
    EXPECT_DOUBLE_EQ(controls->zoom(), 3);
    controls->zoomTo(2);
    controls->handleScaleUpdate(1, QPointF(40, -20), 1);  // the world moves with the finger
    EXPECT_FALSE(controls->cameraFollowing);
    // At zoom 2 a finger move of (40, -20) px covers half that in world units, and the viewfinder
    // goes against it: (-20, 10).
    EXPECT_EQ(game.camera().viewfinder().position(), QPointF(-20, 10));
    trading = true;
    controls->handleScaleUpdate(1, QPointF(40, -20), 1);
    EXPECT_EQ(game.camera().viewfinder().position(), QPointF(-20, 10));
}

TEST_F(CameraTest, trackpadScalesOrStepsTheZoomByItsPan) {
    struct Case {
        double scale;
        double panDy;
        // A scale of 1.005 is too near 1 to count as a pinch, so the pan decides: 0.04 is too
        // small, 0.06 divides the zoom by 1.04 and -0.06 multiplies it.
        double expected;
    } cases[] = {{1.005, 0.04, 1.0}, {1.005, 0.06, 1 / 1.04}, {1.0, -0.06, 1.04}, {1.5, 0, 1.5}};
    for (const auto& c : cases) {
        controls->zoomTo(1);
        controls->handlePanZoomStart();
        controls->handlePanZoomUpdate(c.scale, c.panDy);
        EXPECT_NEAR(controls->zoom(), c.expected, 1e-12) << c.scale << " " << c.panDy;
        controls->handlePanZoomEnd();
        EXPECT_TRUE(controls->trackpadActive);  // until the current event has been handled
        base::flushPostedEvents();
        EXPECT_FALSE(controls->trackpadActive);
    }
    controls->zoomTo(1);
    controls->handlePanZoomStart();
    controls->handleScaleStart();
    controls->handleScaleUpdate(2, QPointF(), 2.0);  // a scale gesture during a trackpad gesture is ignored
    EXPECT_DOUBLE_EQ(controls->zoom(), 1.0);
}

TEST_F(CameraTest, theWheelZoomsOutWhenScrollingDown) {
    controls->onScroll(120);
    EXPECT_DOUBLE_EQ(controls->zoom(), 1 / 1.1);
    controls->onScroll(-120);
    controls->onScroll(-120);
    EXPECT_NEAR(controls->zoom(), 1.1, 1e-12);
    trading = true;
    controls->onScroll(-120);
    EXPECT_NEAR(controls->zoom(), 1.1, 1e-12);
}

TEST_F(CameraTest, aSecondShakeWhileOneRunsIsIgnored) {
    auto moveEffects = [this] {
        int n = 0;
        for (const auto& c : game.camera().viewfinder().children()) n += dynamic_cast<game2d::MoveByEffect*>(c.get()) != nullptr;
        return n;
    };
    controls->triggerCameraShake();
    controls->triggerCameraShake();
    step();
    EXPECT_EQ(moveEffects(), 1);
    run(0.3);
    EXPECT_EQ(moveEffects(), 0);
    shakeOn = false;
    controls->triggerCameraShake();
    shakeOn = true;
    lowSpec = true;
    controls->triggerCameraShake();
    step();
    EXPECT_EQ(moveEffects(), 0);
}

TEST_F(CameraTest, tapsGoToATownCharacterThenAPlayerThenTheGround) {
    IsoHuntWorld world;
    controls->setWorld(&world);
    TownNpcComponent npc(3, 5, nullptr, QStringLiteral("Mina"), {});
    npc.setPosition(QPointF(200, 0));
    // The world's tables hold plain pointers to objects on this stack, so they are emptied before
    // the test ends and those objects go.
    world.townNpcs.insert(3, &npc);
    RemotePlayerComponent pc(context, {}, testing::makeTestSheet(Qt::cyan), 0, 17);
    pc.setPosition(QPointF(-200, 0));
    world.remotePcs.insert(17, &pc);
    RemotePlayerComponent near(context, {}, testing::makeTestSheet(Qt::cyan), 0, 18);
    near.setPosition(QPointF(200, 10));  // under the town character too
    world.remotePcs.insert(18, &near);

    // Both the town character and the player near it cover this point; the log shows only the town
    // character.
    controls->handleTap(screenOf(QPointF(200, -51.2)));
    controls->handleTap(screenOf(QPointF(-200, -51.2 - 60)));  // the top of the player's ellipse
    // With its centre at -51.2 and a half height of 60, the ellipse ends at 8.8, so 9 misses. The
    // ground point is then (-100 + 9, 9 + 100) = (-91, 109).
    controls->handleTap(screenOf(QPointF(-200, 9)));           // just below it: ground
    controls->handleTap(screenOf(QPointF(100, 50)));
    EXPECT_EQ(taps, (QStringList{"npc 3/5", "pc 17 P17", "clear", "move -91,109", "clear", "move 100,0"}));
    trading = true;
    controls->handleTap(screenOf(QPointF(100, 50)));
    EXPECT_EQ(taps.size(), 6);
    world.townNpcs.clear();
    world.remotePcs.clear();
}

struct LeadInputs {
    CameraLeadTarget::PlayerView player;
    int strength = 2;
    bool following = true;
};

// The callbacks hold a reference to the inputs, so the caller's struct must outlive the lead, and
// edits to it show at the next step.
CameraLeadTarget makeLead(LeadInputs& in) {
    return CameraLeadTarget({[&in] { return std::optional(in.player); }, [&in] { return in.strength; },
                             [&in] { return in.following; }});
}

TEST(CameraLeadTest, theMovingFlagHasHysteresisBetween25And45PixelsPerSecond) {
    LeadInputs in;
    CameraLeadTarget lead = makeLead(in);
    // The same speed of 30 gives false on the way up and true on the way down: the flag turns on
    // at 45 and off at 25, both inclusive, and keeps its value between.
    struct Step {
        double speed;
        bool moving;
    } steps[] = {{30, false}, {44.9, false}, {45, true}, {30, true}, {25.1, true}, {25, false}, {40, false}};
    for (const auto& s : steps) {
        in.player.screenVelocity = QPointF(s.speed, 0);
        lead.stepLead(1.0 / 60, QSizeF(1280, 720));
        EXPECT_EQ(lead.moving(), s.moving) << s.speed;
    }
}

TEST(CameraLeadTest, theLeadBuildsTowardsTheCappedLookAheadAndRelaxesWhenAttacking) {
    // Walking at strength 2 looks ahead 720 * 0.07 * 2 = 100.8. Strength 3 in a view 1200 high
    // would give 252 that way but is capped at 192.
    struct Case {
        zone::ActorState state;
        int strength;
        QSizeF visible;
        double expected;
    } cases[] = {
        {zone::ActorState::walk, 2, QSizeF(1280, 720), 720 * 0.07 * 2},
        {zone::ActorState::run, 2, QSizeF(1280, 720), 128},
        {zone::ActorState::walk, 3, QSizeF(2000, 1200), 192},
        {zone::ActorState::attack, 2, QSizeF(1280, 720), 0},
        {zone::ActorState::walk, 0, QSizeF(1280, 720), 0},
    };
    for (const auto& c : cases) {
        LeadInputs in;
        in.player = {QPointF(10, 20), QPointF(0, 100), c.state};
        in.strength = c.strength;
        CameraLeadTarget lead = makeLead(in);
        // Twenty simulated seconds is over 30 time constants, so what is left of the approach
        // falls far below the 1e-6 tolerance.
        for (int i = 0; i < 60 * 20; ++i) lead.stepLead(1.0 / 60, c.visible);
        EXPECT_NEAR(lead.leadOffset().y(), c.expected, 1e-6);
        EXPECT_NEAR(lead.position().y(), 20 + c.expected, 1e-6);
    }
}

TEST(CameraLeadTest, timeConstantsForBuildingHoldingReversingAndRelaxing) {
    LeadInputs in;
    in.player = {QPointF(0, 0), QPointF(100, 0), zone::ActorState::walk};
    CameraLeadTarget lead = makeLead(in);
    const double dt = 1.0 / 60;
    lead.stepLead(dt, QSizeF(1280, 720));  // building up: tau 0.55
    const double target = 720 * 0.07 * 2;
    // One step is linear in dt, not an exponential: 100.8 / 60 / 0.55 is about 3.05.
    EXPECT_NEAR(lead.leadOffset().x(), target * dt / 0.55, 1e-9);
    const double before = lead.leadOffset().x();
    in.player.screenVelocity = QPointF(-100, 0);  // reversing: tau 0.8
    lead.stepLead(dt, QSizeF(1280, 720));
    // The target flips to -100.8, so the offset falls from about 3.05 by 103.85 / 60 / 0.8, about
    // 2.16, to 0.89: still positive.
    EXPECT_NEAR(lead.leadOffset().x(), before + (-target - before) * dt / 0.8, 1e-9);
    in.strength = 0;  // relaxing: tau 0.6
    const double held = lead.leadOffset().x();
    lead.stepLead(dt, QSizeF(1280, 720));
    EXPECT_NEAR(lead.leadOffset().x(), held * (1 - dt / 0.6), 1e-9);
    lead.resetLead();
    EXPECT_EQ(lead.leadOffset(), QPointF(0, 0));
    EXPECT_FALSE(lead.moving());
}

}  // namespace
}  // namespace game
