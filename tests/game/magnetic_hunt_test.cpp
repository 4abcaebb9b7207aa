/*
 * Runs a hunt decision step by step and checks what it tells the server, whether it attacks and
 * whether it stops a walk. With a range above zero the hunt hands the fighting to the server by
 * sending a position and leash; with range zero it attacks locally on its own timer. The hunt
 * remembers its anchor and what it last sent, so that unchanged input sends nothing more. A table
 * covers single steps from a given state, and the tests after it follow that memory over several
 * steps.
 */
#include "world/loop/magnetic_hunt.h"

#include <gtest/gtest.h>

namespace {

using game::AutoToggle;
using game::MagneticHunt;
using game::MagneticTickInput;

constexpr double kMagneticDt = 1.0 / 60.0;

// The base input for the cases: standing still, mode on, inside the zone, no monster in reach. The
// position has fractions on purpose: the server gets it rounded to (1200, -301), while cutting off
// the fractions would give -300. The range is in metres and the leash in centimetres, so 3 becomes
// 300.
MagneticTickInput standingMagnetic(int rangeM) {
    MagneticTickInput in;
    in.dt = kMagneticDt;
    in.magneticMode = true;
    in.selfPositionCm = QPointF(1200.4, -300.6);
    in.inMagneticZone = true;
    in.huntMoveRangeM = rangeM;
    in.attackIntervalSec = 0.5;
    return in;
}

// One row: a state the tick sees and what it must send and do, from an armed hunt that has
// already switched the server on at (1200, -301) with leash 300 when `serverArmed`.
struct HuntCase {
    // Also becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    MagneticTickInput in;
    bool armed;
    bool serverArmed;
    std::vector<AutoToggle> toggles;
    bool attack;
    bool clearMoveTarget;
};

// Takes the input by value, so each row changes its own copy and the shared base stays as it was.
MagneticTickInput with(MagneticTickInput in, const std::function<void(MagneticTickInput&)>& change) {
    change(in);
    return in;
}

// A default toggle is the off message, the same value that `disarmServer` returns.
const AutoToggle kOff{};

// Range 3 stands for hunting by the server and range 0 for hunting locally. Most rows change one
// input from these bases, so a failing row points to the condition that decides it. The leash is
// capped: 12 m would be 1200 but is sent as 1000.
std::vector<HuntCase> huntCases() {
    const MagneticTickInput server = standingMagnetic(3);
    const MagneticTickInput local = standingMagnetic(0);
    return {
        {"armedStandingRange3SendsOneAutoOn", server, true, false, {AutoToggle{true, 1200, -301, 300}}, false, false},
        {"range12IsLeashedAt1000", with(server, [](auto& in) { in.huntMoveRangeM = 12; }), true, false,
         {AutoToggle{true, 1200, -301, 1000}}, false, false},
        {"sameAnchorAndLeashSendsNothing", server, true, true, {}, false, false},
        {"notArmedSendsNothing", server, false, false, {}, false, false},
        {"walkingSendsNothing", with(server, [](auto& in) { in.hasMoveTarget = true; }), true, false, {}, false, false},
        {"leavingTheZoneSendsOneOff", with(server, [](auto& in) { in.inMagneticZone = false; }), true, true, {kOff},
         false, false},
        {"noSelfStateDisarms", with(server, [](auto& in) { in.selfPositionCm.reset(); }), true, true, {kOff}, false,
         false},
        {"tradeSendsNothing", with(server, [](auto& in) { in.tradeOpen = true; }), true, true, {}, false, false},
        {"followingALeaderSendsNothing", with(server, [](auto& in) { in.followingLeader = true; }), true, true, {},
         false, false},
        {"modeOffDisarmsOnce", with(server, [](auto& in) { in.magneticMode = false; }), true, true, {kOff}, false,
         false},
        {"modeOffNotArmedByUsSendsNothing", with(server, [](auto& in) { in.magneticMode = false; }), true, false, {},
         false, false},
        {"deadDoesNothing", with(server, [](auto& in) { in.deathLatched = true; }), true, false, {}, false, false},
        {"range0AttacksAMonsterInReach", with(local, [](auto& in) { in.mobInAttackRange = true; }), true, false, {},
         true, false},
        {"range0DisarmsTheServerFirst", with(local, [](auto& in) { in.mobInAttackRange = true; }), true, true, {kOff},
         true, false},
        {"range0WithoutMonsterWaits", local, true, false, {}, false, false},
        {"range0NotArmedDoesNotAttack", with(local, [](auto& in) { in.mobInAttackRange = true; }), false, false, {},
         false, false},
        {"range0InTradeDoesNotAttack",
         with(local,
              [](auto& in) {
                  // The monster is in reach and the hunt is armed, so the open trade alone holds
                  // back the attack.
                  in.mobInAttackRange = true;
                  in.tradeOpen = true;
              }),
         true, false, {}, false, false},
        {"moveDefendAttacksWhileWalkingWithTheModeOff",
         with(local,
              [](auto& in) {
                  // Move defend needs neither the mode nor an armed hunt, and it leaves the walk
                  // going: the row expects an attack but no cleared move target.
                  in.magneticMode = false;
                  in.moveDefend = true;
                  in.hasMoveTarget = true;
                  in.mobInAttackRange = true;
              }),
         false, false, {}, true, false},
        {"offWithoutDefendNeverAttacks",
         with(local,
              [](auto& in) {
                  // The hunt is armed here, yet with the mode off and no move defend that is not
                  // enough to attack.
                  in.magneticMode = false;
                  in.mobInAttackRange = true;
              }),
         true, false, {}, false, false},
    };
}

class MagneticHuntTable : public testing::TestWithParam<HuntCase> {};

TEST_P(MagneticHuntTable, decides) {
    const HuntCase& c = GetParam();
    MagneticHunt hunt;
    hunt.armed = c.armed;
    if (c.serverArmed) {
        // Rebuilds what a hunt remembers after it has sent its toggle for range 3. The values must
        // agree with the rounded position and the leash in the table; otherwise the row that
        // expects silence would see a new toggle.
        hunt.anchor = QPointF(1200, -301);
        hunt.serverLeashCm = 300;
        hunt.serverHuntX = 1200;
        hunt.serverHuntY = -301;
    }
    const auto out = hunt.tick(c.in);
    EXPECT_EQ(out.toggles, c.toggles);
    EXPECT_EQ(out.attack, c.attack);
    EXPECT_EQ(out.clearMoveTarget, c.clearMoveTarget);
}

INSTANTIATE_TEST_SUITE_P(States, MagneticHuntTable, testing::ValuesIn(huntCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MagneticHunt, rangeZeroAttacksAtOnceThenAfterEachInterval) {
    MagneticHunt hunt;
    hunt.armed = true;
    MagneticTickInput in = standingMagnetic(0);
    in.mobInAttackRange = true;
    in.attackIntervalSec = 0.51;
    std::vector<int> attackSteps;
    for (int i = 0; i < 70; ++i)
        if (hunt.tick(in).attack) attackSteps.push_back(i);
    // 0.51 s at 60 steps per second: the timer runs down over 31 steps, the next step attacks.
    EXPECT_EQ(attackSteps, (std::vector<int>{0, 32, 64}));
    // The anchor keeps the exact position with its fractions; rounding applies just to what goes
    // to the server.
    EXPECT_EQ(hunt.anchor, in.selfPositionCm) << "the first attack anchors the hunt where it stands";
}

TEST(MagneticHunt, aMagneticWalkKeepingItsAnchorStopsAtTheFirstMonster) {
    MagneticHunt hunt;
    // An anchor that is still set marks the walk as part of the hunt. The hunt starts unarmed, and
    // meeting the monster arms it in the same step.
    hunt.anchor = QPointF(0, 0);
    MagneticTickInput in = standingMagnetic(0);
    in.hasMoveTarget = true;
    in.mobInAttackRange = true;
    const auto out = hunt.tick(in);
    EXPECT_TRUE(out.clearMoveTarget);
    EXPECT_TRUE(hunt.armed);
    EXPECT_TRUE(out.attack) << "with the walk stopped, the monster is attacked in the same step";

    MagneticHunt manual;  // a manual walk cleared the anchor: it does not stop
    EXPECT_FALSE(manual.tick(in).clearMoveTarget);
}

TEST(MagneticHunt, aNewAnchorOrLeashIsSentAgainAndDisarmIsSentOnceUnlessForced) {
    MagneticHunt hunt;
    hunt.armed = true;
    MagneticTickInput in = standingMagnetic(3);
    EXPECT_EQ(hunt.tick(in).toggles.size(), 1u);
    // The position is unchanged, so the new leash alone, 500 for 5 m, causes the second toggle.
    in.huntMoveRangeM = 5;
    EXPECT_EQ(hunt.tick(in).toggles, (std::vector<AutoToggle>{{true, 1200, -301, 500}}));
    // The first call forgets what was sent, so the next has nothing to switch off; forcing sends
    // the off message regardless.
    EXPECT_EQ(hunt.disarmServer(), kOff);
    EXPECT_EQ(hunt.disarmServer(), std::nullopt);
    EXPECT_EQ(hunt.disarmServer(true), kOff);
}

TEST(MagneticHunt, moveDefendKeepsItsDestinationOnlyWhileOn) {
    MagneticHunt hunt;
    hunt.setMoveDefend(true, QPointF(5, 6));
    EXPECT_EQ(hunt.moveDefendDest, QPointF(5, 6));
    // A destination passed along with "off" is dropped and not stored.
    hunt.setMoveDefend(false, QPointF(5, 6));
    EXPECT_FALSE(hunt.moveDefend);
    EXPECT_EQ(hunt.moveDefendDest, std::nullopt);
}

}  // namespace
