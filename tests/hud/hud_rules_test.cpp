// The HUD's rules that need no game: the joystick's reading, the pad's geometry, the stat line's
// formulas and the HP bar's colour.
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "features/game/hud/control_joystick.h"
#include "features/game/hud/control_pad_geometry.h"
#include "features/game/hud/stat_bar.h"
#include "features/game/hud/stat_line.h"
#include "features/game/hud/top_bar.h"
#include "game_data/world_metrics.h"

namespace {

// Checks HUD rules as plain input and output: tables of fixed inputs go through the functions and
// the results are compared with literal values. Only the drag test builds a widget, because it
// drives the joystick with mouse events and records its two callbacks. The stat line tests first
// turn inputs and world metrics into numbers, then numbers into text, with attack speed held in
// tenths on both sides. Each test sets up its own data, so their order does not matter.
TEST(JoystickReading, deadZoneClampAndRoundedDirection) {
    const struct {
        QPointF touch;  // relative to the centre
        int x, y;
        // Distance of the knob from the centre after clamping. The direction is the unit vector
        // times 100, rounded: (-20, -20) has length 28.28, so each axis gives -70.7 and reads -71,
        // while (200, 5) gives 2.499 and reads 2.
        double knobLength;
    } cases[] = {
        {{9, 0}, 0, 0, 9},            // inside the dead zone: the knob moves, the direction is (0, 0)
        {{9.99, 0}, 0, 0, 9.99},
        {{10, 0}, 100, 0, 10},        // the dead zone's edge counts as a direction
        {{0, 20}, 0, 100, 20},        // straight down
        {{-20, 0}, -100, 0, 20},      // straight left
        {{-20, -20}, -71, -71, std::hypot(20, 20)},
        {{200, 5}, 100, 2, 36},       // far outside: the knob stays on its 36 px rim
        {{0, -36.5}, 0, -100, 36},
    };
    for (const auto& c : cases) {
        const hud::JoystickReading r = hud::ControlJoystick::read(QPointF(36, 36) + c.touch, 72);
        EXPECT_EQ(r.x, c.x) << c.touch.x() << "," << c.touch.y();
        EXPECT_EQ(r.y, c.y) << c.touch.x() << "," << c.touch.y();
        EXPECT_NEAR(std::hypot(r.knob.x(), r.knob.y()), c.knobLength, 1e-9);
    }
}

// Three gestures on one widget, with the counters carried over between them: a plain press adds
// nothing, a finished drag adds one release, and a drag cut short by hiding adds another.
TEST(JoystickDrag, movesWhileDraggedReleasesOnceAndIgnoresAPlainPress) {
    std::vector<QPoint> moves;
    int releases = 0;
    // The callbacks write to the locals above by reference, so those are declared first and
    // outlive the widget.
    hud::ControlJoystick stick(72, [&](int x, int y) { moves.push_back({x, y}); }, [&] { ++releases; });
    stick.show();
    QTest::mousePress(&stick, Qt::LeftButton, {}, QPoint(36, 36));
    QTest::mouseRelease(&stick, Qt::LeftButton, {}, QPoint(36, 36));
    EXPECT_TRUE(moves.empty()) << "a press without movement does nothing";
    EXPECT_EQ(releases, 0);

    QTest::mousePress(&stick, Qt::LeftButton, {}, QPoint(36, 36));
    // 4 px from the centre is inside the dead zone, yet the move is still reported, as (0, 0). The
    // next one is 34 px straight down and reads (0, 100).
    QTest::mouseMove(&stick, QPoint(40, 36));
    QTest::mouseMove(&stick, QPoint(36, 70));
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0], QPoint(0, 0));
    EXPECT_EQ(moves[1], QPoint(0, 100));
    EXPECT_TRUE(stick.active());
    QTest::mouseRelease(&stick, Qt::LeftButton, {}, QPoint(36, 70));
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(stick.knob(), QPointF(0, 0));

    QTest::mousePress(&stick, Qt::LeftButton, {}, QPoint(36, 36));
    QTest::mouseMove(&stick, QPoint(10, 36));
    stick.hide();  // the pad goes away mid-drag: a cancellation
    EXPECT_EQ(releases, 2);
    EXPECT_FALSE(stick.active());
}

// The argument's sign picks the side: -1 puts the joystick near the box's right edge, 1 near its
// left. The two layouts must list their buttons in the same order, since they are compared index
// by index.
TEST(ControlPadGeometry, boxJoystickCentreAndMirroring) {
    const hud::PadLayout right = hud::padLayout(-1);
    EXPECT_NEAR(right.boxSize.width(), 125.5, 0.1);
    EXPECT_NEAR(right.boxSize.height(), 351.7, 0.1);
    EXPECT_DOUBLE_EQ(right.joystickCentre.y(), 260);
    EXPECT_NEAR(right.boxSize.width() - right.joystickCentre.x(), 36, 1e-9) << "36 px from the screen-edge side";
    const hud::PadLayout left = hud::padLayout(1);
    EXPECT_NEAR(left.joystickCentre.x(), 36, 1e-9);
    for (std::size_t i = 0; i < right.buttons.size(); ++i) {
        EXPECT_EQ(left.buttons[i].action, right.buttons[i].action);
        EXPECT_DOUBLE_EQ(left.buttons[i].offset.x(), -right.buttons[i].offset.x()) << hud::name(left.buttons[i].action).toStdString();
        EXPECT_DOUBLE_EQ(left.buttons[i].offset.y(), right.buttons[i].offset.y());
    }
    // Looks a button up by action, so the checks below do not depend on the list's order. An
    // action that is not listed yields a default button.
    const auto find = [&](hud::ControlAction a) {
        for (const auto& b : right.buttons)
            if (b.action == a) return b;
        return hud::PadButton{};
    };
    // Both buttons lie on a circle of about 72 px: hypot(65.3, 30.4) and hypot(6.3, 71.7) each
    // come to 72.0.
    EXPECT_NEAR(find(hud::ControlAction::attack).offset.x(), -65.3, 0.05);
    EXPECT_NEAR(find(hud::ControlAction::attack).offset.y(), -30.4, 0.05);
    EXPECT_NEAR(find(hud::ControlAction::skillParty).offset.x(), 6.3, 0.05);
    EXPECT_NEAR(find(hud::ControlAction::skillParty).offset.y(), 71.7, 0.05);
    EXPECT_DOUBLE_EQ(find(hud::ControlAction::autoHuntSettings).offset.x(), -44) << "left of the auto-attack button";
    EXPECT_EQ(hud::toString(hud::ControlAction::autoHuntSettings), QStringLiteral("ControlAction.autoHuntSettings"));
}

TEST(StatLine, followsItsFormulasForATableOfStates) {
    core::WorldMetrics m;  // attack 50 + 20/level, base speed 70, cap 300, potion +15, walk 120, run 156
    // Levels above this count as this one: level 500 gives 50 + 119 * 20 = 2430, the same as level
    // 120.
    const int knee = 120;
    zone::LvUpPointsEvent points;
    points.atkBonus = 100;  // +10 %
    points.defBonus = 40;
    points.critBonus = 25;  // +2
    points.aspdBonus = 700; // counts as 500
    points.mspdBonus = 250; // +25 %
    // Values are in the order attack, defence, crit, attack speed in tenths, move speed. Level 11
    // gives 50 + 10 * 20 = 250. With the level-up points, 50 grows by 10 % to 55, crit is 1 + 2 =
    // 3, speed is 700 + 500 = 1200 and movement 120 * 1.25 = 150. Auxiliary defence counts
    // tenfold, so 4 gives 40, and 90 alone gives 900 before the cap.
    const struct {
        const char* what;
        hud::StatLineInputs in;
        hud::StatLineValues out;
    } cases[] = {
        {"no data at all", {}, {50, 0, 1, 700, 120}},
        {"level 11", {.level = 11}, {250, 0, 1, 700, 120}},
        {"a level past the knee counts as the knee", {.level = 500}, {50 + 119 * 20, 0, 1, 700, 120}},
        {"the s1 set replaces the base crit", {.fullSetId = QStringLiteral("s1")}, {55, 100, 5, 900, 120}},
        {"set enhancement adds attack speed", {.fullSetId = QStringLiteral("s1"), .setEnhanceLevel = 5},
         {55, 100, 5, 1050, 120}},
        {"auxiliary gear", {.aux = {.atkPct = 20, .critPct = 3, .def = 4, .movePct = 10}}, {60, 40, 4, 700, 132}},
        {"level-up points", {.points = points}, {55, 40, 3, 1200, 150}},
        {"potions and haste", {.runPotionTicks = 1, .aspdPotionTicks = 30, .hasteBuffTicks = 1, .critPotionLeft = 3},
         {50, 0, 6, 1050, 156}},
        {"defence never exceeds 1000",
         {.fullSetId = QStringLiteral("s4"), .aux = {.def = 90}, .points = zone::LvUpPointsEvent{.defBonus = 400}},
         {50 * 140 / 100, 1000, 20, 1400, 120}},
    };
    for (const auto& c : cases) {
        const hud::StatLineValues v = hud::computeStatLine(c.in, m, knee);
        EXPECT_EQ(v.atk, c.out.atk) << c.what;
        EXPECT_EQ(v.def, c.out.def) << c.what;
        EXPECT_EQ(v.crit, c.out.crit) << c.what;
        EXPECT_EQ(v.attackSpeedTenths, c.out.attackSpeedTenths) << c.what;
        EXPECT_EQ(v.moveSpeed, c.out.moveSpeed) << c.what;
    }
}

// Both limits are in tenths: 10 stands for 1 and 3000 for the cap of 300. The metrics object is
// local, so changing its base speed does not reach other tests.
TEST(StatLine, attackSpeedStaysInItsBoundsAndPrintsTenths) {
    core::WorldMetrics m;
    m.baseAttackSpeedPct = -50;
    EXPECT_EQ(hud::computeStatLine({}, m, 120).attackSpeedTenths, 10) << "never below 1";
    m.baseAttackSpeedPct = 500;
    EXPECT_EQ(hud::computeStatLine({}, m, 120).attackSpeedTenths, 3000) << "never above the cap";
    EXPECT_EQ(hud::formatAttackSpeed(125), QStringLiteral("12.5"));
    // A whole number drops its fraction, so 120 prints as 12 and not 12.0.
    EXPECT_EQ(hud::formatAttackSpeed(120), QStringLiteral("12"));
    EXPECT_EQ(hud::statLineText(l10n::Lang::En, {60, 40, 4, 125, 132}),
              QString::fromUtf8("ATK 60 · DEF 40 · CRIT 4% · AS 12.5 · MS 132"));
    EXPECT_EQ(hud::statLineText(l10n::Lang::Ja, {60, 40, 4, 120, 132}),
              QString::fromUtf8("攻撃 60 · 防御 40 · 会心 4% · 攻速 12/s · 移速 132"));
}

// The bands are open at the bottom: green needs more than 50 %, yellow more than 25 %, and the
// rest is red. The rows sit on both sides of each edge. A maximum of 0 must land in the red band
// rather than divide by zero.
TEST(HpBar, colourByRatioAndEmptyMaximum) {
    const struct {
        int hp, maxHp;
        QRgb colour;
    } cases[] = {{51, 100, 0xFF61E6AA}, {50, 100, 0xFFFFD66B}, {26, 100, 0xFFFFD66B},
                 {25, 100, 0xFFFF6B62}, {0, 200, 0xFFFF6B62},  {10, 0, 0xFFFF6B62}};
    for (const auto& c : cases)
        EXPECT_EQ(hud::hpBarColor(hud::barRatio(c.hp, c.maxHp)).rgba(), c.colour) << c.hp << "/" << c.maxHp;
}

// On a wide bar the column stops at a fixed width, 252 or 210 depending on the flag. On a narrow
// one the expected values leave 240 px for the rest: 400 - 240 = 160, and 230 gives 0 instead of a
// negative width.
TEST(TopBarLayout, playerColumnWidthGivesWayToTheButtons) {
    EXPECT_EQ(hud::TopBar::playerColumnWidth(1000, true), 252);
    EXPECT_EQ(hud::TopBar::playerColumnWidth(1000, false), 210);
    EXPECT_EQ(hud::TopBar::playerColumnWidth(400, true), 160);
    EXPECT_EQ(hud::TopBar::playerColumnWidth(230, false), 0);
}

}  // namespace
