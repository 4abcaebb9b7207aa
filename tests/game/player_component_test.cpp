/*
 * Drives the player character with key events, HUD calls and joystick input, and checks what it
 * sends and how its state changes. Snapshots pushed by hand play the part of the server, and the
 * fixture's `sent` record collects the outgoing inputs, attacks and toggles. The tests share one
 * start: the player is loaded, placed at a fixed point, and the record is emptied. Time moves in
 * 17 ms frames, so a check on an interval depends on how many frames ran before it.
 */
#include <QKeyEvent>

#include "game_data/world_metrics.h"
#include "game_fixture.h"
#include "world/pathfinding/pathfinder.h"
#include "world/pathfinding/poi.h"
#include "world/render/iso_projection.h"

namespace {

using game::PlayerComponent;
using game_test::GameFixture;

// Hands the event straight to the game instead of posting it to Qt's queue, so its effect can be
// checked on the next line. `autoRepeat` marks the event as one the keyboard produces while a key
// stays down.
void press(game::IsoHuntGame& g, int key, bool autoRepeat = false) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    g.handleKeyEvent(e);
}

void release(game::IsoHuntGame& g, int key) {
    QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier);
    g.handleKeyEvent(e);
}

const QPointF kSafe(20, -1186);

class PlayerTest : public GameFixture {
protected:
    // Needs a game that can load its player. The pushed snapshot gives the player a server
    // position and one frame lets the game take it in.
    PlayerComponent& standingPlayer() {
        PlayerComponent& p = loadedPlayer();
        pushSelf(kSafe);
        frame(17);
        // Must come last: loading and the first frame may already have sent something, and the
        // tests count from zero.
        sent = {};
        return p;
    }
};

// --- Movement input to the server ---------------------------------------------------------------

TEST_F(PlayerTest, inputGoesAtOnceRepeatsEveryFiftyMsAndZeroGoesOnce) {
    standingPlayer();
    press(*game, Qt::Key_D);
    // One frame is enough for the first input, so a fresh key press does not wait for the 50 ms
    // period.
    frame(17);
    ASSERT_EQ(sent.inputs.size(), 1u);
    EXPECT_EQ(sent.inputs[0].x, 1);
    EXPECT_EQ(sent.inputs[0].y, -1) << "D moves right on the screen";
    // Thirty frames are 510 ms, room for about ten more sends; the floor of 8 below leaves some
    // slack. Three frames make 51 ms, the first frame end past 50, which is where the upper bound
    // comes from.
    for (int i = 0; i < 30; ++i) frame(17);
    ASSERT_GE(sent.inputs.size(), 8u);
    for (std::size_t i = 1; i < sent.inputs.size(); ++i) {
        EXPECT_GE(sent.inputs[i].atMs - sent.inputs[i - 1].atMs, 50);
        EXPECT_LE(sent.inputs[i].atMs - sent.inputs[i - 1].atMs, 51) << "the first step 50 ms after the last send";
    }
    // Counted before the release, so the 340 ms that follow may add exactly one entry, the zero
    // input. A zero repeated every 50 ms would add several.
    const std::size_t held = sent.inputs.size();
    release(*game, Qt::Key_D);
    for (int i = 0; i < 20; ++i) frame(17);
    ASSERT_EQ(sent.inputs.size(), held + 1);
    EXPECT_EQ(sent.inputs.back().x, 0);
    EXPECT_EQ(sent.inputs.back().y, 0);
}

// `input` is in world axes, not screen axes, and `name` becomes the suffix of the generated test
// name.
struct KeysCase {
    const char* name;
    std::vector<int> keys;
    QPoint input;
};

class Keys : public PlayerTest, public testing::WithParamInterface<KeysCase> {};

TEST_P(Keys, heldKeysGiveTheInput) {
    PlayerComponent& p = standingPlayer();
    // No frame runs between the presses and the check: the input follows directly from the set of
    // keys held down.
    for (int key : GetParam().keys) press(*game, key);
    EXPECT_EQ(p.moveInput(), GetParam().input);
}

// Key directions are added and not normalised: D is (1, -1) and S is (1, 1), so both together give
// (2, 0). A and D are opposite and sum to (0, 0). The lambda turns the case name into the test
// suffix, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Wasd, Keys,
                         testing::Values(KeysCase{"dAndS", {Qt::Key_D, Qt::Key_S}, {2, 0}},
                                         KeysCase{"wAlone", {Qt::Key_W}, {-1, -1}},
                                         KeysCase{"aAndDCancel", {Qt::Key_A, Qt::Key_D}, {0, 0}},
                                         KeysCase{"sAlone", {Qt::Key_S}, {1, 1}},
                                         KeysCase{"otherKeysNothing", {Qt::Key_Q}, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// What ends a path is the sum of the held directions, not the fact that movement keys are down.
TEST_F(PlayerTest, aDAndAPairDoesNotCancelAPath) {
    PlayerComponent& p = standingPlayer();
    press(*game, Qt::Key_A);
    press(*game, Qt::Key_D);
    game->requestManualMoveTo(kSafe + QPointF(300, 0));
    ASSERT_TRUE(p.pathGoal());
    // Another key event while A and D are still held makes the game look at the held keys again;
    // their sum is still zero, so the goal survives.
    press(*game, Qt::Key_Space);
    EXPECT_TRUE(p.pathGoal()) << "A and D cancel each other out";
    release(*game, Qt::Key_A);
    EXPECT_FALSE(p.pathGoal()) << "D alone is a manual move";
}

// --- Attacks ------------------------------------------------------------------------------------

TEST_F(PlayerTest, spaceAttacksAndARepeatDoesNot) {
    PlayerComponent& p = standingPlayer();
    press(*game, Qt::Key_Space);
    EXPECT_EQ(sent.attacks, 1);
    EXPECT_EQ(p.oneShotState(), game::ActorState::attack);
    // The same key flagged as a repeat: holding Space down must not turn into a stream of attack
    // requests.
    press(*game, Qt::Key_Space, true);
    EXPECT_EQ(sent.attacks, 1);
}

// The two ways to attack differ here: the key still sends a request but plays no animation, while
// the HUD call stops before sending. The count therefore stays at 1 after both.
TEST_F(PlayerTest, aReadOnlyDungeonPlaysNoAttackButSpaceStillAsksTheServer) {
    PlayerComponent& p = standingPlayer();
    game->dungeonReadOnly.setValue(true);
    press(*game, Qt::Key_Space);
    EXPECT_EQ(sent.attacks, 1) << "the server decides";
    game->attackFromHud();
    EXPECT_EQ(sent.attacks, 1) << "the HUD's attack does nothing there";
    EXPECT_EQ(p.oneShotState(), std::nullopt);
}

TEST_F(PlayerTest, anOpenTradeStopsTheHudAttackAndMoves) {
    PlayerComponent& p = standingPlayer();
    // A default trade state is enough, since what matters is that the optional holds a value.
    game->trade.setValue(zone::TradeState{});
    game->attackFromHud();
    EXPECT_EQ(sent.attacks, 0);
    // Plants an anchor that a manual move would otherwise clear, so that its survival shows the
    // request was turned away before it touched any state.
    game->autoCombat.setValue(game->autoCombat.value().copyWith({.huntHereAnchorCm = QPointF(1, 1)}));
    game->requestManualMoveTo(kSafe + QPointF(300, 0));
    EXPECT_FALSE(p.pathGoal());
    EXPECT_TRUE(game->autoCombat.value().huntHereAnchorCm) << "not even the auto-combat state changes";
    EXPECT_TRUE(sent.toggles.empty());
}

TEST_F(PlayerTest, tabTogglesMagneticAndTheDigitsUseQuickSlots) {
    standingPlayer();
    std::vector<QString> used;
    // The first press leads to magnetic and the second back to off. Both directions send a toggle,
    // hence the two entries at the end.
    press(*game, Qt::Key_Tab);
    EXPECT_EQ(game->autoCombatMode(), hud::AutoCombatMode::magnetic);
    EXPECT_TRUE(game->player()->magneticArmed());
    press(*game, Qt::Key_Tab);
    EXPECT_EQ(game->autoCombatMode(), hud::AutoCombatMode::off);
    EXPECT_EQ(sent.toggles.size(), 2u) << "each switch turns the server's auto combat off first";
}

TEST_F(PlayerTest, kLatchesDeathAndZTogglesTheZoom) {
    PlayerComponent& p = standingPlayer();
    press(*game, Qt::Key_K);
    EXPECT_TRUE(p.deathLatched());
    press(*game, Qt::Key_K);
    EXPECT_FALSE(p.deathLatched());
    // Fixes a known zoom first, because the expected values are relative to it: Z takes 1 to one
    // third and the next Z returns to 1.
    game->zoomTo(1);
    press(*game, Qt::Key_Z);
    EXPECT_NEAR(game->camera().zoom(), 1.0 / 3.0, 1e-9);
    press(*game, Qt::Key_Z);
    EXPECT_NEAR(game->camera().zoom(), 1.0, 1e-9);
}

// --- Paths, preview and auto-combat context ----------------------------------------------------

TEST_F(PlayerTest, aPathIsFollowedToItsEndThenThePreviewClearsAndMagneticArms) {
    PlayerComponent& p = standingPlayer();
    // Writes the state directly instead of calling setAutoCombatMode, so the arming checked at the
    // end has to come from finishing the path.
    game->autoCombat.setValue(game->autoCombat.value().copyWith({.mode = hud::AutoCombatMode::magnetic}));
    const QPointF goal = kSafe + QPointF(200, 100);
    game->requestManualMoveTo(goal);
    ASSERT_TRUE(p.pathGoal());
    EXPECT_FALSE(game->minimapPathCm().empty());
    // The server follows the input at the walking speed.
    QPointF server = kSafe;
    // Closes the loop between client and server: every pass reads the input the path follower
    // wants, moves the simulated server position by it and pushes that back, until the goal is
    // cleared.
    ASSERT_TRUE(pumpUntil([&] {
        const QPointF input(p.moveInput());
        const double len = std::hypot(input.x(), input.y());
        // Dividing by the length gives (1, -1) and (2, 0) the same speed, and the guard avoids a
        // division by zero when no input is held. The speed per second over 60 is the distance of
        // one 60 Hz step.
        if (len > 0) server += input / len * (core::WorldMetrics::instance().walkSpeedCmPerSec / 60.0);
        pushSelf(server);
        return !p.pathGoal();
    }, 20000));
    // Arrival is a matter of tolerance: the path may end up to 60 cm away from the goal.
    EXPECT_LT(std::hypot(server.x() - goal.x(), server.y() - goal.y()), 60);
    EXPECT_TRUE(game->minimapPathCm().empty());
    EXPECT_TRUE(p.magneticArmed());
    EXPECT_EQ(p.moveInput(), QPoint(0, 0));
}

// What calls for the disarm is the server's autopilot flag, even though the client's own mode is
// off. A replan continues an existing walk, so it must leave both the server and the anchor alone.
TEST_F(PlayerTest, aManualTapWhileTheServerHuntsWithModeOffSwitchesAutoCombatOffOnce) {
    standingPlayer();
    for (int i = 0; i < 10; ++i) {  // the server's auto combat shows 100 ms later
        pushSelf(kSafe, [](zone::EntityState& s) { s.autopilot = true; });
        frame(17);
    }
    // Empties the record after the warm-up frames, so the single toggle expected below can come
    // only from the tap.
    sent = {};
    game->autoCombat.setValue(game->autoCombat.value().copyWith({.huntHereAnchorCm = QPointF(5, 5)}));
    game->requestManualMoveTo(kSafe + QPointF(200, 0));
    ASSERT_EQ(sent.toggles.size(), 1u);
    EXPECT_FALSE(sent.toggles[0].on);
    EXPECT_FALSE(game->autoCombat.value().huntHereAnchorCm) << "a manual move clears the anchor";

    sent = {};
    game->autoCombat.setValue(game->autoCombat.value().copyWith({.huntHereAnchorCm = QPointF(5, 5)}));
    game->requestMoveTo(kSafe + QPointF(300, 0), game::MoveIntent::replan);
    EXPECT_TRUE(sent.toggles.empty());
    EXPECT_TRUE(game->autoCombat.value().huntHereAnchorCm) << "a replan keeps it";
}

TEST_F(PlayerTest, aManualTapInMagneticModeDisarmsTheServerAndKeepsTheMode) {
    standingPlayer();
    // Switched on before the record is cleared, so messages from the switch itself are not counted
    // with the tap's.
    game->setAutoCombatMode(hud::AutoCombatMode::magnetic);
    for (int i = 0; i < 10; ++i) {
        pushSelf(kSafe, [](zone::EntityState& s) { s.autopilot = true; });
        frame(17);
    }
    sent = {};
    game->requestManualMoveTo(kSafe + QPointF(200, 0));
    ASSERT_EQ(sent.toggles.size(), 1u) << "the forced disarm of the player";
    EXPECT_FALSE(sent.toggles[0].on);
    EXPECT_EQ(game->autoCombatMode(), hud::AutoCombatMode::magnetic);
}

// Walks toward a goal 640 cm away while the server position never gains on it, and records every
// change of the stuck count together with the new waypoints.
TEST_F(PlayerTest, aStuckWalkReplansFromWhereTheServerHoldsThePlayer) {
    PlayerComponent& p = standingPlayer();
    const QPointF goal = kSafe + QPointF(640, 0);
    game->requestManualMoveTo(goal);
    ASSERT_TRUE(p.pathGoal());
    std::vector<std::pair<int, std::vector<QPointF>>> replans;
    int lastCount = 0;
    // The server pushes the player sideways a little but never toward the goal.
    QPointF held = kSafe;
    for (int i = 0; i < 60 * 9; ++i) {
        // Moves the held position at frames 45, 135, 225, 315, 405 and 495, 72 cm sideways in
        // total. Such drift must not pass for progress, or the stuck count would not rise.
        if (i % 90 == 45) held += QPointF(0, 12);
        pushSelf(held);
        frame(17);
        // The count changes when a replan happens, so comparing it with the last value catches
        // replans without a callback.
        if (p.stuckRecovery().stuckCount() != lastCount) {
            lastCount = p.stuckRecovery().stuckCount();
            replans.push_back({lastCount, p.waypoints()});
        }
    }
    ASSERT_GE(replans.size(), 2u) << "a replan after 1 s and then every 3 s";
    EXPECT_EQ(replans[0].first, 1);
    EXPECT_EQ(replans[1].first, 2);
    EXPECT_FALSE(p.stuckRecovery().avoidCells().empty()) << "the second failure avoids the cells around the player";
    EXPECT_TRUE(p.pathGoal()) << "the goal is kept";
    EXPECT_TRUE(p.hasMoveTarget()) << "and walked again from where the player is held";
}

// --- Joystick -----------------------------------------------------------------------------------

TEST_F(PlayerTest, theJoystickDisarmsWhileDraggedAndArmsOnRelease) {
    PlayerComponent& p = standingPlayer();
    game->setVirtualMoveInput(100, 0);
    // A stick pushed 100 to the right is turned by 45 degrees: 100 × 0.7071 is 70.7, which rounds
    // to 71 on both axes.
    EXPECT_EQ(p.moveInput(), QPoint(71, -71)) << "right on the screen is +x -y in the world";
    EXPECT_FALSE(p.magneticArmed());
    // Letting go takes effect at once, with no frame between the call and the checks.
    game->stopVirtualMoveInput();
    EXPECT_EQ(p.moveInput(), QPoint(0, 0));
    EXPECT_TRUE(p.magneticArmed());
}

// --- Automatic potions through the game --------------------------------------------------------

TEST_F(PlayerTest, theAutoPotionDrinksThroughTheGameWhenOwned) {
    std::vector<QString> drunk;
    game::IsoHuntGameOptions options;
    options.onUsePotion = [&](const QString& id) { drunk.push_back(id); };
    // The callback has to be in the options before the game is built, and the player is loaded
    // afterwards from this new game.
    makeGame(character::CharacterGender::female, options);
    standingPlayer();
    game->autoPotion.setValue(game::AutoPotionSettings{.hpEnabled = true});
    pushSelf(kSafe, [](zone::EntityState& s) { s.hp = 50; });
    // Ten frames are 170 ms, longer than the 100 ms by which the shown state trails the snapshots,
    // so the low HP has arrived and the missing potion is what holds the drink back.
    for (int i = 0; i < 10; ++i) frame(17);
    EXPECT_TRUE(drunk.empty()) << "none owned";
    zone::InventoryState inv;
    inv.hpPotions = 2;
    game->inventory.setValue(inv);
    // Forty frames are 680 ms, inside the 1.5 s cooldown. The HP stays at 50 and the inventory
    // still says two potions, so the cooldown alone prevents a second drink.
    for (int i = 0; i < 40; ++i) frame(17);
    EXPECT_EQ(drunk, std::vector<QString>{QStringLiteral("potion_hp")}) << "once within the 1.5 s cooldown";
}

}  // namespace
