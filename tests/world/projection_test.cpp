// The isometric projection and the depth key that orders actors and decor.
#include <gtest/gtest.h>

#include <cmath>

#include "game2d/position_component.h"
#include "world/render/iso_projection.h"

namespace game {
namespace {

// The rows fix the mapping as screen x = x - y and screen y = (x + y) / 2: world (12.5, -3.25)
// lands on (15.75, 4.625).
struct ProjectionCase {
    QPointF world;
    QPointF screen;
};

class ProjectionTable : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(ProjectionTable, projectsAndComesBackExactly) {
    const auto& c = GetParam();
    EXPECT_EQ(worldToScreen(c.world), c.screen);
    EXPECT_EQ(screenToWorld(c.screen), c.world);
    // Starts away from the origin, so a call that leaves its output untouched fails even on the
    // (0, 0) row.
    QPointF into(7, 7);
    worldToScreenInto(c.world, into);
    EXPECT_EQ(into, c.screen);
}

INSTANTIATE_TEST_SUITE_P(Points, ProjectionTable,
                         ::testing::Values(ProjectionCase{{0, 0}, {0, 0}}, ProjectionCase{{100, 0}, {100, 50}},
                                           ProjectionCase{{0, 100}, {-100, 50}},
                                           ProjectionCase{{-9600, -9600}, {0, -9600}},
                                           ProjectionCase{{9600, -9600}, {19200, 0}},
                                           ProjectionCase{{12.5, -3.25}, {15.75, 4.625}}));

// These steps give fractions that binary doubles cannot hold exactly, hence the 1e-9 tolerance
// instead of equality.
TEST(ProjectionTest, roundTripHoldsForOddPoints) {
    for (double x = -3000.3; x < 3000; x += 777.7)
        for (double y = -2500.9; y < 2500; y += 611.3) {
            const QPointF back = screenToWorld(worldToScreen({x, y}));
            EXPECT_NEAR(back.x(), x, 1e-9);
            EXPECT_NEAR(back.y(), y, 1e-9);
        }
}

struct ClockCase {
    double degrees;
    QPointF world;
};

class ClockDirectionTable : public ::testing::TestWithParam<ClockCase> {};

// Degrees run clockwise from twelve o'clock as seen on screen, but the result is a unit vector in
// world space. For 0 the world direction (-kR, -kR) projects to x = 0 and a negative y, straight
// up; for 90, (kR, -kR) projects to the right with y = 0.
TEST_P(ClockDirectionTable, pointsWhereTheClockFaceSays) {
    const auto& c = GetParam();
    const QPointF d = clockDegToWorldDir(c.degrees);
    EXPECT_NEAR(d.x(), c.world.x(), 1e-12);
    EXPECT_NEAR(d.y(), c.world.y(), 1e-12);
}

const double kR = 1 / std::sqrt(2.0);
// The 360 row must give the same direction as the 0 row.
INSTANTIATE_TEST_SUITE_P(Degrees, ClockDirectionTable,
                         ::testing::Values(ClockCase{0, {-kR, -kR}}, ClockCase{90, {kR, -kR}}, ClockCase{180, {kR, kR}},
                                           ClockCase{270, {-kR, kR}}, ClockCase{360, {-kR, -kR}}));

struct DepthCase {
    double sortY;
    int tieBreak;
    int priority;
};

class DepthKeyTable : public ::testing::TestWithParam<DepthCase> {};

TEST_P(DepthKeyTable, isTheGroundLineInHundredthsPlusTheTieBreak) {
    const auto& c = GetParam();
    EXPECT_EQ(depthPriority(c.sortY, c.tieBreak), c.priority);
}

// The key is sortY * 100 cut to an integer, plus the tie-break's non-negative remainder modulo
// 100. So 96.5 with 10123 gives 9650 + 23 = 9673, and 2150 and 2250 both add 50. Because the
// remainder reaches 99, a tie-break can outweigh a ground line less than a pixel lower.
INSTANTIATE_TEST_SUITE_P(Keys, DepthKeyTable,
                         ::testing::Values(DepthCase{10.001, 1, 1001}, DepthCase{10.009, 2, 1002},
                                           DepthCase{0, 2150, 50}, DepthCase{0, 2250, 50},
                                           DepthCase{-0.5, 0, -50},      // truncated toward zero
                                           DepthCase{-10.019, 3, -998},  // -1001 + 3
                                           DepthCase{5, -1, 599},        // a negative tie-break adds 99
                                           DepthCase{5, -100, 500}, DepthCase{96.5, 10123, 9673}));

TEST(DepthKeyTest, groundLinesInOneHundredthAreOrderedByTieBreakAlone) {
    // Two actors 0.008 px apart: the one with the smaller tie-break draws first whatever its line.
    EXPECT_LT(depthPriority(10.009, 1), depthPriority(10.001, 2));
    EXPECT_GT(depthPriority(10.009, 3), depthPriority(10.001, 2));
}

// A bare actor that is both the component and its own depth source. The using declaration makes
// syncDepth callable from the test.
class Box : public game2d::PositionComponent, public DepthSortable {
public:
    int tie = 0;
    double sortY() const override { return bottomEdgeSortY(*this); }
    int depthTieBreak() const override { return tie; }
    using DepthSortable::syncDepth;

protected:
    // Returning the box itself makes syncDepth write the priority that the test reads back from
    // the same object.
    game2d::PositionComponent& depthComponent() override { return *this; }
};

TEST(DepthKeyTest, anActorsGroundLineLiesFifteenPercentOfItsHeightBelowItsPosition) {
    Box actor;
    actor.setSize({128, 128});
    actor.setAnchor({0.5, 0.85});
    actor.setPosition({40, 100});
    actor.tie = 2101;
    // The anchor leaves 0.15 of the height below the position: 100 + 128 * 0.15 = 119.2.
    EXPECT_NEAR(bottomEdgeSortY(actor), 119.2, 1e-9);
    actor.syncDepth();
    // Tie-break 2101 contributes only its remainder, 1.
    EXPECT_EQ(actor.priority(), 11920 + 1);
}

}  // namespace
}  // namespace game
