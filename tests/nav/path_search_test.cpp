// Destination resolution, line of sight, string pulling and the whole pathfinder over drawn grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "drawn_grid.h"
#include "world/pathfinding/destination_resolver.h"
#include "world/pathfinding/path_simplify.h"
#include "world/pathfinding/pathfinder.h"

namespace nav {
namespace {

using test::drawnGrid;
using test::openRows;

// World centimetres of a cell's centre on a drawn grid (offset = n * 16).
QPointF centre(const WalkableGrid& grid, int x, int y) {
    return grid.cellCenterCm(x, y);
}

struct ResolveCase {
    const char* name;
    std::vector<std::string> rows;
    Cell target;    // the cell whose centre is asked for
    QPointF shift;  // added to that centre
    std::optional<int> component;
    int maxRing;
    std::optional<Cell> expected;
};

void PrintTo(const ResolveCase& c, std::ostream* os) {
    *os << c.name;
}

class ResolveCell : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveCell, findsTheNearestQualifyingCell) {
    const ResolveCase& c = GetParam();
    const WalkableGrid grid = drawnGrid(c.rows);
    const QPointF at = centre(grid, c.target.x, c.target.y) + c.shift;
    EXPECT_EQ(DestinationResolver::resolveCell(static_cast<int>(at.x()), static_cast<int>(at.y()), grid,
                                               c.component, c.maxRing),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    DrawnGrids, ResolveCell,
    ::testing::Values(
        ResolveCase{"walkableCellItself", {"...", "...", "..."}, {1, 1}, {}, std::nullopt, 64, Cell{1, 1}},
        // (0, 1) and (1, 0) are both at squared distance 1: the smaller x is visited first.
        ResolveCase{"tieGoesToSmallerX", {"###", ".#.", "###"}, {1, 1}, {}, std::nullopt, 64, Cell{0, 1}},
        ResolveCase{"tieGoesToSmallerYWithinAColumn",
                    {".#.", "###", ".#."},
                    {1, 1},
                    {},
                    std::nullopt,
                    64,
                    Cell{0, 0}},
        ResolveCase{
            "orthogonalBeatsDiagonal", {".##", "##.", "###"}, {1, 1}, {}, std::nullopt, 64, Cell{2, 1}},
        ResolveCase{"outsideLeftUsesTheBorderCell",
                    {"...", "...", "..."},
                    {0, 1},
                    {-500, 0},
                    std::nullopt,
                    64,
                    Cell{0, 1}},
        ResolveCase{"outsideBelowRightUsesTheCorner",
                    {"...", "...", "..."},
                    {2, 2},
                    {900, 900},
                    std::nullopt,
                    64,
                    Cell{2, 2}},
        ResolveCase{
            "justBeyondTheTopEdge", {".#.", "...", "..."}, {1, 0}, {0, -40}, std::nullopt, 64, Cell{0, 0}},
        ResolveCase{"restrictedToAComponent",
                    {".#...", "##...", ".....", ".....", "....."},
                    {0, 0},
                    {},
                    1,
                    64,
                    Cell{0, 2}},
        ResolveCase{"ringLimitReached",
                    {"....#", "#####", "#####", "#####", "#####"},
                    {4, 4},
                    {},
                    std::nullopt,
                    2,
                    std::nullopt},
        ResolveCase{"justWithinTheRingLimit",
                    {"....#", "#####", "#####", "#####", "#####"},
                    {4, 4},
                    {},
                    std::nullopt,
                    4,
                    Cell{3, 0}},
        ResolveCase{"nothingWalkable", {"##", "##"}, {0, 0}, {}, std::nullopt, 64, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineOfSight, needsWalkableUnblockedCellsWithClearance) {
    const WalkableGrid grid =
        drawnGrid({"#######", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#######"});
    EXPECT_TRUE(PathSimplify::hasLineOfSight(centre(grid, 2, 2), centre(grid, 4, 4), grid, nullptr));
    EXPECT_TRUE(PathSimplify::hasLineOfSight(centre(grid, 3, 3), centre(grid, 3, 3), grid, nullptr));
    // (1, 3) borders the wall: no clearance, even for a segment that only starts there.
    EXPECT_FALSE(PathSimplify::hasLineOfSight(centre(grid, 1, 3), centre(grid, 3, 3), grid, nullptr));
    const BlockedCells blocked{3 + 3 * 7};
    EXPECT_FALSE(PathSimplify::hasLineOfSight(centre(grid, 2, 2), centre(grid, 4, 4), grid, &blocked));
    // A blocked neighbour does not take clearance away.
    EXPECT_TRUE(PathSimplify::hasLineOfSight(centre(grid, 2, 2), centre(grid, 2, 4), grid, &blocked));
}

TEST(LineOfSight, samplesOutsideTheGridFail) {
    const WalkableGrid grid = drawnGrid(openRows(5));
    // A point 20 cm beyond the left edge lies in no cell, although truncation would give column 0.
    EXPECT_FALSE(PathSimplify::hasLineOfSight(QPointF(-100, 0), QPointF(0, 0), grid, nullptr));
    EXPECT_FALSE(PathSimplify::hasLineOfSight(QPointF(0, 0), QPointF(80, 0), grid, nullptr));
}

// Far from walls the line-of-sight test skips samples it can prove good; with a blocked set (here one
// cell no segment reaches) it skips only the samples left in the cell at hand. Both must agree on every
// segment.
TEST(LineOfSight, skippingSamplesFarFromWallsGivesTheSameAnswers) {
    std::vector<std::string> rows = openRows(120);
    std::uint32_t state = 12345;
    const auto next = [&state](int bound) {
        state = state * 1664525U + 1013904223U;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(bound));
    };
    for (int i = 0; i < 60; ++i) {  // scattered walls and a few larger blocks
        const int x = next(118), y = next(118), size = next(4) == 0 ? 6 : 1;
        for (int dy = 0; dy < size && y + dy < 120; ++dy) {
            for (int dx = 0; dx < size && x + dx < 120; ++dx)
                rows[static_cast<std::size_t>(y + dy)][static_cast<std::size_t>(x + dx)] = '#';
        }
    }
    const WalkableGrid grid = drawnGrid(rows);
    const BlockedCells farAway{0};
    int agreeTrue = 0;
    for (int i = 0; i < 3000; ++i) {
        const QPointF a(next(3800) - 1900 + next(100) / 100.0, next(3800) - 1900 + next(100) / 100.0);
        const QPointF b(next(3800) - 1900 + next(100) / 100.0, next(3800) - 1900 + next(100) / 100.0);
        const bool fast = PathSimplify::hasLineOfSight(a, b, grid, nullptr);
        ASSERT_EQ(fast, PathSimplify::hasLineOfSight(a, b, grid, &farAway))
            << a.x() << "," << a.y() << " " << b.x() << "," << b.y();
        agreeTrue += fast ? 1 : 0;
    }
    EXPECT_GT(agreeTrue, 100);  // enough long clear segments to exercise the skipping
}

// Every sample 8 cm apart, each rounded to whole centimetres, must lie in a walkable cell with clearance.
bool everySampleIsGood(QPointF a, QPointF b, const WalkableGrid& grid) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const long long steps =
        std::max(1LL, static_cast<long long>(std::ceil(std::sqrt(dx * dx + dy * dy) / 8.0)));
    for (long long i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(steps);
        const auto [x, y] = grid.cmToCell(static_cast<int>(std::llround(a.x() + dx * t)),
                                          static_cast<int>(std::llround(a.y() + dy * t)));
        if (!grid.isWalkableCell(x, y) || !grid.hasClearance(x, y)) return false;
    }
    return true;
}

// The samples skipped as proven good end where the line leaves the proven cells, to the half
// centimetre: segments that end, or pass a corner of the cells around a wall, within a centimetre of
// their border, from each side (samples round half away from zero) and nearly parallel to an axis.
TEST(LineOfSight, skipsNoSampleBeyondTheCellsProvenGood) {
    std::vector<std::string> rows = openRows(16, true);
    rows[7][10] = '#';
    rows[4][4] = '#';
    const WalkableGrid grid = drawnGrid(rows);
    // Without clearance: x from 32 to 128 by y from -64 to 32, and x and y from -160 to -64.
    const std::vector<QPointF> starts = {{-16, -16}, {-80, -16},  {200, -16},
                                         {60, -112}, {-16, -150}, {80, 150}};
    std::vector<QPointF> ends;
    for (const double d : {-1.0, -0.51, -0.5, -0.49, 0.0, 0.49, 0.5, 0.51, 1.0}) {
        ends.push_back({32 + d, -16});
        ends.push_back({127.5 + d, -16});
        ends.push_back({-64.5 + d, -112});
        ends.push_back({-16 + 1e-9, -64.5 + d});
        ends.push_back({80 - 1e-9, 31.5 + d});
        ends.push_back({32 + d, -64.5 + d});
        ends.push_back({-64.5 + d, -64.5 + d});
    }
    int clear = 0;
    for (const QPointF& a : starts) {
        for (const QPointF& b : ends) {
            for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
                const bool expected = everySampleIsGood(from, to, grid);
                EXPECT_EQ(PathSimplify::hasLineOfSight(from, to, grid, nullptr), expected)
                    << from.x() << "," << from.y() << " " << to.x() << "," << to.y();
                clear += expected ? 1 : 0;
            }
        }
    }
    EXPECT_GT(clear, 40);
}

TEST(WalkableGrid, clearRadiusCountsCellsToTheNearestWallOrEdge) {
    const WalkableGrid grid =
        drawnGrid({".......", ".......", ".......", ".......", ".......", ".....#.", "......."});
    EXPECT_EQ(grid.clearRadius(0, 0), 0);  // at the edge: no clearance
    EXPECT_EQ(grid.clearRadius(1, 1), 1);
    EXPECT_EQ(grid.clearRadius(2, 2), 2);
    EXPECT_EQ(grid.clearRadius(4, 4), 0);  // next to the wall
    EXPECT_EQ(grid.clearRadius(3, 3), 1);
    EXPECT_EQ(grid.clearRadius(5, 5), 0);
    EXPECT_EQ(grid.clearRadius(-1, 3), 0);
}

struct RouteCase {
    const char* name;
    std::vector<std::string> rows;
    QPointF start;  // world cm
    QPointF destination;
    std::vector<Cell> waypoints;  // cell centres
};

void PrintTo(const RouteCase& c, std::ostream* os) {
    *os << c.name;
}

class FindWaypoints : public ::testing::TestWithParam<RouteCase> {};

TEST_P(FindWaypoints, giveTheExpectedCellCentres) {
    const RouteCase& c = GetParam();
    const WalkableGrid grid = drawnGrid(c.rows);
    std::vector<QPointF> expected;
    for (const Cell& cell : c.waypoints) expected.push_back(centre(grid, cell.x, cell.y));
    EXPECT_EQ(Pathfinder::findWaypointsCm(grid, c.start, c.destination), expected);
}

const std::vector<std::string> kRoom = {"#########", "#.......#", "#.......#", "#.......#", "#.......#",
                                        "#.......#", "#.......#", "#.......#", "#########"};
const std::vector<std::string> kCorridor = {"#####", "#...#", "###.#", "###.#", "#####"};

// Offsets are 9 * 16 = 144 cm for the room and 80 cm for the corridor; cell (x, y) starts at
// x * 32 - offset.
INSTANTIATE_TEST_SUITE_P(
    DrawnGrids, FindWaypoints,
    ::testing::Values(
        // On open ground the route collapses to the goal cell's centre.
        RouteCase{"openGroundIsOneSegment", kRoom, QPointF(-64, -64), QPointF(64, 64), {{6, 6}}},
        // Same cell, start point beside a wall: no line of sight to the centre, which comes twice.
        RouteCase{"sameCellNextToAWall", kRoom, QPointF(-106, 0), QPointF(-100, 0), {{1, 4}, {1, 4}}},
        RouteCase{"sameCellInTheOpen", kRoom, QPointF(-10, -10), QPointF(-5, -5), {{4, 4}}},
        RouteCase{"twoCellsInTheOpen", kRoom, QPointF(0, 0), QPointF(32, 0), {{5, 4}}},
        RouteCase{"twoCellsAlongAWall", kRoom, QPointF(-110, 0), QPointF(-80, 0), {{1, 4}, {2, 4}}},
        // Every cell of the corridor borders a wall: each centre, the start cell's included, is kept.
        RouteCase{"corridorKeepsEveryCentre",
                  kCorridor,
                  QPointF(-40, -40),
                  QPointF(40, 40),
                  {{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}}},
        RouteCase{"destinationInAWallGoesToTheNearestCell",
                  kCorridor,
                  QPointF(-40, -40),
                  QPointF(40, 60),
                  {{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}}},
        RouteCase{"startOutsideTheMapResolvesFromTheBorder",
                  {"...", "...", "..."},
                  QPointF(-400, 0),
                  QPointF(32, 0),
                  {{0, 1}, {1, 1}, {2, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pathfinder, destinationInAnotherComponentResolvesInsideTheStartsComponent) {
    const WalkableGrid grid = drawnGrid({".....", ".....", "#####", ".....", "....."});
    const auto waypoints = Pathfinder::findWaypointsCm(grid, centre(grid, 0, 0), centre(grid, 4, 4));
    ASSERT_FALSE(waypoints.empty());
    EXPECT_EQ(waypoints.back(), centre(grid, 4, 1));
}

TEST(Pathfinder, destinationBeyondTheRingLimitOfTheStartsComponentHasNoRoute) {
    std::vector<std::string> rows = openRows(200);
    for (int y = 2; y < 200; ++y) rows[static_cast<std::size_t>(y)] = std::string(200, '#');
    rows[199][199] = '.';  // walkable, but not reachable
    rows[0] = std::string(2, '.') + std::string(198, '#');
    rows[1] = std::string(2, '.') + std::string(198, '#');
    const WalkableGrid grid = drawnGrid(rows);
    EXPECT_TRUE(Pathfinder::findWaypointsCm(grid, centre(grid, 0, 0), centre(grid, 199, 199)).empty());
    EXPECT_FALSE(Pathfinder::findWaypointsCm(grid, centre(grid, 0, 0), centre(grid, 150, 150)).empty());
}

TEST(Pathfinder, startFartherThanTheStartRingLimitHasNoRoute) {
    std::vector<std::string> rows(100, std::string(100, '#'));
    rows[99][99] = '.';
    rows[99][98] = '.';
    const WalkableGrid grid = drawnGrid(rows);
    EXPECT_TRUE(Pathfinder::findWaypointsCm(grid, centre(grid, 0, 0), centre(grid, 99, 99)).empty());
    EXPECT_FALSE(Pathfinder::findWaypointsCm(grid, centre(grid, 40, 40), centre(grid, 99, 99)).empty());
}

TEST(Pathfinder, blockedCellsAreIgnoredWhenResolvingEnds) {
    const WalkableGrid grid = drawnGrid(openRows(9));
    const BlockedCells blocked{4 + 4 * 9, 6 + 4 * 9};  // the start and the goal cell
    const auto waypoints =
        Pathfinder::findWaypointsCm(grid, centre(grid, 4, 4), centre(grid, 6, 4), &blocked);
    ASSERT_FALSE(waypoints.empty());
    EXPECT_EQ(waypoints.back(), centre(grid, 6, 4));
}

TEST(Pathfinder, blockedCellsBreakLineOfSight) {
    const WalkableGrid grid = drawnGrid(kRoom);
    const BlockedCells blocked{4 + 4 * 9};
    const auto waypoints =
        Pathfinder::findWaypointsCm(grid, centre(grid, 2, 4), centre(grid, 6, 4), &blocked);
    ASSERT_GE(waypoints.size(), 2U);
    EXPECT_EQ(waypoints.back(), centre(grid, 6, 4));
}

}  // namespace
}  // namespace nav
