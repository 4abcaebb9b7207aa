// The game page's rules that need no page: the watchdog's liveness rule, the auto-combat restore,
// the quick-slot migration, the inventory resync debouncer and the welcome's tuning values.
#include <gtest/gtest.h>

#include "base/manual_clock.h"
#include "features/game/auto_combat_restore.h"
#include "features/game/connection_watchdog.h"
#include "features/game/inventory_resync_debouncer.h"
#include "features/game/quick_slot_migration.h"
#include "features/game/welcome_tuning.h"
#include "game_data/world_metrics.h"
#include "world/iso_hunt_world.h"
#include "world/render/chat_bubble_component.h"

namespace {

using game::WatchdogInputs;
using hud::AutoCombatMode;

// An arbitrary start in milliseconds. The cases are written as offsets from it, so only
// differences between times matter.
constexpr std::int64_t kT0 = 1'000'000;

// Lets a table row leave out the pause and resume values, which default to not paused and never
// resumed.
WatchdogInputs inputs(bool connected, std::optional<std::int64_t> connectedAt, bool dialogShowing,
                      std::optional<std::int64_t> lastSnapshotAt, std::int64_t now, bool paused = false,
                      std::optional<std::int64_t> resumedAt = std::nullopt) {
    // Filled by position, so the order must match the fields of WatchdogInputs. Two swapped flags
    // or two swapped times would still compile and quietly test something else.
    return {connected, connectedAt, dialogShowing, lastSnapshotAt, now, paused, resumedAt};
}

// The name becomes part of the gtest case name, so it has to be unique in its table and made of
// letters, digits and underscores.
struct WatchdogCase {
    const char* name;
    WatchdogInputs in;
    bool flagged;
};

class ShouldFlagDisconnect : public testing::TestWithParam<WatchdogCase> {};

TEST_P(ShouldFlagDisconnect, decidesByTheLastSnapshotOrTheConnectionTime) {
    EXPECT_EQ(game::shouldFlagDisconnect(GetParam().in), GetParam().flagged);
}

// Limits are inclusive. A snapshot at 5001 seen at 10000 is 4999 ms old and passes, one at 5000 is
// flagged. Without a snapshot the time runs from the connection and the limit is 20000 ms. The
// rows at 99000 are far past that, so only their one differing input keeps them unflagged. After a
// resume there are 6 s of grace: 60000 - 54001 = 5999 is still quiet, 6000 is not, although the
// snapshot is 60 s old in both.
INSTANTIATE_TEST_SUITE_P(
    Table, ShouldFlagDisconnect,
    testing::Values(
        WatchdogCase{"snapshot100msAgo", inputs(true, kT0, false, kT0 + 9900, kT0 + 10000), false},
        WatchdogCase{"snapshotJustUnder5s", inputs(true, kT0, false, kT0 + 5001, kT0 + 10000), false},
        WatchdogCase{"snapshotExactly5s", inputs(true, kT0, false, kT0 + 5000, kT0 + 10000), true},
        WatchdogCase{"noSnapshotAt19s", inputs(true, kT0, false, std::nullopt, kT0 + 19999), false},
        WatchdogCase{"noSnapshotAt20s", inputs(true, kT0, false, std::nullopt, kT0 + 20000), true},
        WatchdogCase{"noSnapshotNoConnectionTime", inputs(true, std::nullopt, false, std::nullopt, kT0 + 99000), false},
        WatchdogCase{"dialogShowing", inputs(true, kT0, true, std::nullopt, kT0 + 99000), false},
        WatchdogCase{"paused", inputs(true, kT0, false, std::nullopt, kT0 + 99000, true), false},
        WatchdogCase{"notConnected", inputs(false, kT0, false, std::nullopt, kT0 + 99000), false},
        WatchdogCase{"within6sOfResume", inputs(true, kT0, false, kT0, kT0 + 60000, false, kT0 + 54001), false},
        WatchdogCase{"6sAfterResume", inputs(true, kT0, false, kT0, kT0 + 60000, false, kT0 + 54000), true}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of the decision table: the stored mode, if there is one, the server's default, and the
// plan expected from the two.
struct RestoreCase {
    const char* name;
    std::optional<AutoCombatMode> saved;
    bool serverDefaultOn;
    game::AutoCombatRestorePlan plan;
};

class PlanAutoCombatRestore : public testing::TestWithParam<RestoreCase> {};

TEST_P(PlanAutoCombatRestore, followsTheStoredModeThenTheServerDefault) {
    EXPECT_EQ(game::planAutoCombatRestore(GetParam().saved, GetParam().serverDefaultOn), GetParam().plan);
}

// The plan shared by the three rows that turn automatic combat on; the other rows expect a
// default-constructed plan.
const game::AutoCombatRestorePlan kMagnetic{game::AutoCombatRestoreAction::applyImmediate, AutoCombatMode::magnetic};

// All six combinations of three stored states and two server defaults. The default counts only
// when nothing is stored: a stored off stays off with the default on, and a stored magnetic comes
// back with the default off.
INSTANTIATE_TEST_SUITE_P(Table, PlanAutoCombatRestore,
                         testing::Values(RestoreCase{"noneOn", std::nullopt, true, kMagnetic},
                                         RestoreCase{"noneOff", std::nullopt, false, {}},
                                         RestoreCase{"magneticOn", AutoCombatMode::magnetic, true, kMagnetic},
                                         RestoreCase{"magneticOff", AutoCombatMode::magnetic, false, kMagnetic},
                                         RestoreCase{"offOn", AutoCombatMode::off, true, {}},
                                         RestoreCase{"offOff", AutoCombatMode::off, false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutoCombatRestoreAction, textFormNamesTheEnumeration) {
    EXPECT_EQ(game::toString(game::AutoCombatRestoreAction::none), "AutoCombatRestoreAction.none");
    EXPECT_EQ(game::toString(game::AutoCombatRestoreAction::applyImmediate), "AutoCombatRestoreAction.applyImmediate");
}

// The field save tells whether the restored list has to be written back, which in these rows is
// when it differs from the stored one.
struct SlotsCase {
    const char* name;
    const char* stored;
    hud::QuickSlotList list;
    bool save;
};

class MigrateQuickSlots : public testing::TestWithParam<SlotsCase> {};

// The stored text is a comma-separated list of five slots in which an empty entry is a free slot,
// so a trailing comma counts as a fifth, empty slot.
TEST_P(MigrateQuickSlots, fillsMissingDefaultsIntoEmptySlots) {
    const game::QuickSlotRestore restored = game::migrateQuickSlots(QString::fromUtf8(GetParam().stored));
    EXPECT_EQ(restored.list, GetParam().list);
    EXPECT_EQ(restored.save, GetParam().save);
}

// In gapsFilledInOrder, potion_atkspeed and potion_run are missing and take the second and fourth
// slots. With one free slot only potion_hp gets in, and with none nothing changes.
// earlierDefaultOrder lacks no default, yet that exact list is put into the new order, while the
// player's own order in allDefaultsPresent is kept and not saved.
INSTANTIATE_TEST_SUITE_P(
    Table, MigrateQuickSlots,
    testing::Values(
        SlotsCase{"earlierDefaultOrder", "potion_hp,potion_run,potion_atkspeed,potion_crit,",
                  {"potion_hp", "potion_atkspeed", "potion_crit", "potion_run", ""}, true},
        SlotsCase{"gapsFilledInOrder", "potion_hp,,potion_crit,,",
                  {"potion_hp", "potion_atkspeed", "potion_crit", "potion_run", ""}, true},
        SlotsCase{"fullSlotsStay", "potion_crit,potion_hp,potion_run,potion_hp,potion_hp",
                  {"potion_crit", "potion_hp", "potion_run", "potion_hp", "potion_hp"}, false},
        SlotsCase{"allDefaultsPresent", "potion_run,potion_crit,,potion_atkspeed,potion_hp",
                  {"potion_run", "potion_crit", "", "potion_atkspeed", "potion_hp"}, false},
        SlotsCase{"emptyText", "", {"potion_hp", "potion_atkspeed", "potion_crit", "potion_run", ""}, true},
        SlotsCase{"oneFreeSlotTakesTheFirstMissing", "x,y,,z,w", {"x", "y", "potion_hp", "z", "w"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InventoryResyncDebouncer, aBurstOfDropsAsksOnce1500msAfterTheLast) {
    base::ManualClock clock;
    int fired = 0;
    // The debouncer holds on to the clock and the counter, so both are declared first and
    // destroyed after it.
    game::InventoryResyncDebouncer debouncer(clock, 1500, [&] { ++fired; });
    // Drops fall at 0, 500 and 1000 ms and the loop ends at 1500. Timed from the first drop the
    // request would already have fired; timed from the last it is due at 2500.
    for (int i = 0; i < 3; ++i) {
        debouncer.onDrop();
        clock.advance(500);
    }
    clock.advance(999);  // 1499 ms after the third drop
    EXPECT_EQ(fired, 0);
    clock.advance(1);
    EXPECT_EQ(fired, 1);
    // The timer doesn't repeat: without a new drop there is no second request.
    clock.advance(5000);
    EXPECT_EQ(fired, 1);
    // This drop starts a new wait, so the dispose that follows has a pending request to cancel.
    debouncer.onDrop();
    debouncer.dispose();
    clock.advance(5000);
    EXPECT_EQ(fired, 1) << "a disposed debouncer asks for nothing";
}

// applyWelcomeTuning writes to process-wide values, so each test here runs between a copy of them
// and their restoration. Otherwise the outcome of other tests would depend on the order they run
// in.
class WelcomeTuning : public testing::Test {
protected:
    void SetUp() override {
        metrics = core::WorldMetrics::instance();
        curve = core::XpCurve::instance();
        stats = core::StatChoiceValues::instance();
        spacing = game::IsoHuntWorld::activeSepSpacingPx();
    }
    // gtest also calls this after a failed assertion, so a failing test doesn't leak its values.
    // The bubble lifetime has no saved copy and is reset instead. A new global set by the tuning
    // needs a line here and in SetUp.
    void TearDown() override {
        core::WorldMetrics::instance() = metrics;
        core::XpCurve::instance() = curve;
        core::StatChoiceValues::instance() = stats;
        game::IsoHuntWorld::activeSepSpacingPx() = spacing;
        game::ChatBubbleComponent::resetBubbleLifetimeForTesting();
    }
    // Besides being restored, these copies serve the tests as the earlier values that a zero token
    // must leave in place.
    core::WorldMetrics metrics;
    core::XpCurve curve;
    core::StatChoiceValues stats;
    double spacing = 0;
};

// Zero means two things here. For the spacing and the potion bonus it is a value to apply; for the
// curve base it means not given, so the earlier number stays. Fields left untouched, such as the
// walking speed, also change nothing.
TEST_F(WelcomeTuning, zeroSpacingAppliesButZeroOrAbsentValuesKeepTheEarlierOnes) {
    // Starts from a spacing other than 0, so that the 0 from the welcome is a visible change.
    game::IsoHuntWorld::activeSepSpacingPx() = 30;
    const int walk = core::WorldMetrics::instance().walkSpeedCmPerSec;
    zone::ZoneTuning t;
    t.separationPx = 0;
    t.bubbleLifeSec = 0;
    t.xpCurveBase = 0;
    t.aspdPotionBonus = 0;
    t.runSpeed = 222;
    game::applyWelcomeTuning(t);
    EXPECT_EQ(game::IsoHuntWorld::activeSepSpacingPx(), 0.0);
    EXPECT_EQ(core::XpCurve::instance().xpStepBase, curve.xpStepBase);
    EXPECT_EQ(core::WorldMetrics::instance().aspdPotionBonusPct, 0) << "the potion bonus may be 0";
    EXPECT_EQ(core::WorldMetrics::instance().walkSpeedCmPerSec, walk);
    EXPECT_EQ(core::WorldMetrics::instance().runSpeedCmPerSec, 222);
}

// Worked through: 10 * 100 / 2000 is half a tick and is raised to 1, while 30 * 100 / 200 gives
// 15. Without the lower bound a high speed cap could bring the cooldown down to nothing.
TEST_F(WelcomeTuning, minimumCooldownIsTheNumeratorTimes100OverTheCapAtLeast1) {
    struct Case {
        int numerator, cap, minTicks;
    };
    for (const Case c : {Case{10, 2000, 1}, Case{30, 200, 15}}) {
        zone::ZoneTuning t;
        t.cooldownNumerator = c.numerator;
        t.attackSpeedCap = c.cap;
        game::applyWelcomeTuning(t);
        EXPECT_EQ(core::WorldMetrics::instance().minAttackCooldownTicks, c.minTicks) << c.numerator << "/" << c.cap;
        // The two inputs are stored unchanged as well, the numerator as the base cooldown and the
        // cap as the highest attack speed in percent.
        EXPECT_EQ(core::WorldMetrics::instance().baseAttackCooldownTicks, c.numerator);
        EXPECT_EQ(core::WorldMetrics::instance().maxAttackSpeedPct, c.cap);
    }
}

TEST_F(WelcomeTuning, statChoiceAndCurveTakeTheirTokens) {
    zone::ZoneTuning t;
    t.xpCurveBase = 3000;
    t.curveKneeLevel = 50;
    t.pastKneePct = 150;
    t.atkPerPoint = 7;
    t.critPerPoint = 9;
    // Zero again stands for not given: the last check expects the limit saved in SetUp, not 0,
    // while the other tokens are taken as they are.
    t.maxPointsPerStat = 0;
    game::applyWelcomeTuning(t);
    EXPECT_EQ(core::XpCurve::instance().xpStepBase, 3000);
    EXPECT_EQ(core::XpCurve::instance().xpCurveBreakLevel, 50);
    EXPECT_EQ(core::XpCurve::instance().xpPostBreakPct, 150);
    EXPECT_EQ(core::StatChoiceValues::instance().atkDeciPctPerPoint, 7);
    EXPECT_EQ(core::StatChoiceValues::instance().critDeciPctPerPoint, 9);
    EXPECT_EQ(core::StatChoiceValues::instance().maxPointsPerStat, stats.maxPointsPerStat);
}

}  // namespace
