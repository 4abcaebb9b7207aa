/*
 * Checks when a walk that gets nowhere is planned again and which cells the new plan has to avoid.
 * A test starts a walk, then feeds fixed 60 Hz steps with the current position and reads the
 * optional replan request that a step returns. Positions go in twice, in world centimetres and
 * projected to the screen, and the grid is built in memory.
 */
#include "world/loop/stuck_recovery.h"

#include <gtest/gtest.h>

#include <QLineF>

#include "world/pathfinding/walkable_grid.h"

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr int kN = 100;
// Cells are 32 cm wide, so 100 of them span 3200 cm and the origin lies 1600 cm in. The point (16,
// 16) is therefore the centre of cell (50, 50), since 1616 / 32 is 50.5.
constexpr int kOffsetCm = kN * 32 / 2;

// One bit per cell, 10000 bits in 1250 bytes; a set bit means walkable.
nav::WalkableGrid openGrid() { return nav::WalkableGrid(QByteArray(kN * kN / 8, char(0xFF)), kN, kOffsetCm); }

// For example (1000, 16) becomes (984, 508) and (16, 16) becomes (0, 16).
QPointF project(QPointF cm) { return {cm.x() - cm.y(), (cm.x() + cm.y()) / 2}; }

// `blockedCells` is 0 both for a request without a set and for one with an empty set.
struct Replan {
    double atSec;
    std::size_t blockedCells;
};

// Steps a player standing still at `standCm` while walking toward `goalCm` for `seconds`.
std::vector<Replan> standStill(game::StuckRecovery& r, const nav::WalkableGrid& grid, QPointF standCm,
                               QPointF goalCm, double seconds) {
    std::vector<Replan> replans;
    const game::StuckRecovery::SelfPosition self{standCm, project(standCm)};
    // Counts from 1 so that i / 60 is the time elapsed once the step is done.
    for (int i = 1; i <= int(seconds * 60); ++i) {
        if (auto request = r.step(kDt, goalCm, project(goalCm), self, &grid)) {
            EXPECT_EQ(request->goalCm, goalCm);
            EXPECT_EQ(request->startCm, standCm);
            replans.push_back({i / 60.0, request->blocked ? request->blocked->size() : 0});
        }
    }
    return replans;
}

TEST(StuckRecovery, aWalkWithoutProgressReplansAroundAWideningSquareThenStartsOver) {
    const nav::WalkableGrid grid = openGrid();
    game::StuckRecovery r;
    const QPointF stand(16, 16);
    // The walk begins with the projected start and the projected distance to the goal, about 1100
    // here, as the measure for later progress.
    r.startWalk(project(stand), QLineF(project(stand), project({1000, 16})).length());
    const auto replans = standStill(r, grid, stand, {1000, 16}, 15);
    ASSERT_EQ(replans.size(), 5u);
    const double expectedAt[] = {1, 4, 7, 10, 13};
    // A square of radius r without its centre has (2r + 1)² - 1 cells: 8, 24 and 48. The first
    // replan blocks none, and the fifth starts over.
    const std::size_t expectedBlocked[] = {0, 8, 24, 48, 0};  // radius 1, 2, 3; at 4 the square empties
    for (std::size_t i = 0; i < replans.size(); ++i) {
        EXPECT_NEAR(replans[i].atSec, expectedAt[i], 0.1) << i;
        EXPECT_EQ(replans[i].blockedCells, expectedBlocked[i]) << i;
    }
    EXPECT_EQ(r.stuckCount(), 0);
}

TEST(StuckRecovery, progressTowardTheGoalResetsTheCount) {
    const nav::WalkableGrid grid = openGrid();
    game::StuckRecovery r;
    QPointF at(16, 16);
    const QPointF goal(1500, 16);
    r.startWalk(project(at), QLineF(project(at), project(goal)).length());
    // In 4.5 s the replans at 1 s and 4 s both happen, which gives the count of 2.
    standStill(r, grid, at, goal, 4.5);
    EXPECT_EQ(r.stuckCount(), 2);
    EXPECT_FALSE(r.avoidCells().empty());
    // Now walk 100 cm per second toward the goal: the next check sees progress.
    for (int i = 0; i < 60 * 7 / 2; ++i) {  // past the cooldown and the next check
        at.rx() += 100.0 / 60;
        EXPECT_FALSE(r.step(kDt, goal, project(goal), game::StuckRecovery::SelfPosition{at, project(at)}, &grid));
    }
    EXPECT_EQ(r.stuckCount(), 0);
    EXPECT_TRUE(r.avoidCells().empty());
}

TEST(StuckRecovery, withoutASelfStateNothingIsChecked) {
    const nav::WalkableGrid grid = openGrid();
    game::StuckRecovery r;
    r.startWalk({0, 0}, 100);
    // Ten seconds without a known position: long enough for several replans if standing still were
    // assumed.
    for (int i = 0; i < 600; ++i) EXPECT_FALSE(r.step(kDt, {500, 0}, project({500, 0}), std::nullopt, &grid));
}

TEST(StuckRecovery, avoidedCellsAreTheWalkableNeighboursInsideTheGrid) {
    QByteArray bits(kN * kN / 8, char(0xFF));
    // Cell (50, 49) is not walkable.
    const int blockedIndex = 50 + kN * 49;
    // Index 4950 is bit 6 of byte 618, counted from the lowest bit. The cast is needed because the
    // arithmetic is done in int.
    bits[blockedIndex / 8] = char(bits[blockedIndex / 8] & ~(1 << (blockedIndex % 8)));
    const nav::WalkableGrid grid(bits, kN, kOffsetCm);
    const auto cells = game::StuckRecovery::avoidCellsAround(grid, {16, 16}, 1);  // cell (50, 50)
    // Eight neighbours less the one blocked above.
    EXPECT_EQ(cells.size(), 7u);
    EXPECT_FALSE(cells.contains(blockedIndex));
    EXPECT_FALSE(cells.contains(50 + kN * 50)) << "the own cell is never avoided";
    EXPECT_TRUE(cells.contains(51 + kN * 51));

    // This point lies in cell (0, 0), which has just three neighbours inside the grid.
    const auto corner = game::StuckRecovery::avoidCellsAround(grid, {-kOffsetCm + 1, -kOffsetCm + 1}, 1);
    EXPECT_EQ(corner.size(), 3u) << "cells outside the grid are left out";
    EXPECT_TRUE(game::StuckRecovery::avoidCellsAround(grid, {1e6, 0}, 2).empty());
}

}  // namespace
