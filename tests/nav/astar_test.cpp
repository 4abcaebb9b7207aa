#include "world/pathfinding/astar.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "drawn_grid.h"

namespace nav {
namespace {

using test::drawnGrid;
using test::openRows;

std::vector<Cell> cells(std::initializer_list<std::pair<int, int>> list) {
    std::vector<Cell> out;
    for (const auto& [x, y] : list) out.push_back({x, y});
    return out;
}

struct PathCase {
    const char* name;
    std::vector<std::string> rows;
    Cell start;
    Cell goal;
    std::vector<int> blocked;  // cell indices
    std::vector<Cell> path;
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class AStarPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(AStarPaths, findTheExpectedCellPath) {
    const PathCase& c = GetParam();
    const WalkableGrid grid = drawnGrid(c.rows);
    const BlockedCells blocked(c.blocked.begin(), c.blocked.end());
    const auto path = AStar(grid).findPath(c.start.x, c.start.y, c.goal.x, c.goal.y,
                                           c.blocked.empty() ? nullptr : &blocked);
    EXPECT_EQ(path, c.path);
}

INSTANTIATE_TEST_SUITE_P(
    DrawnGrids, AStarPaths,
    ::testing::Values(
        PathCase{"sameCell", {"...", "...", "..."}, {1, 1}, {1, 1}, {}, cells({{1, 1}})},
        PathCase{"neighbour", {"...", "...", "..."}, {0, 0}, {1, 0}, {}, cells({{0, 0}, {1, 0}})},
        // Two routes of cost 24: (1, 0) has the lower index, so it is expanded first and becomes the parent.
        PathCase{"tieGoesToLowerIndex",
                 {"...", "...", "..."},
                 {0, 0},
                 {2, 1},
                 {},
                 cells({{0, 0}, {1, 0}, {2, 1}})},
        PathCase{"noCornerCutting", {".#", ".."}, {0, 0}, {1, 1}, {}, cells({{0, 0}, {0, 1}, {1, 1}})},
        PathCase{"diagonalThroughGapIsRefused", {".#", "#."}, {0, 0}, {1, 1}, {}, {}},
        PathCase{"unwalkableStart", {"#.", ".."}, {0, 0}, {1, 1}, {}, {}},
        PathCase{"unwalkableGoal", {"..", ".#"}, {0, 0}, {1, 1}, {}, {}},
        PathCase{"aroundAWall",
                 {"...", ".#.", "..."},
                 {0, 1},
                 {2, 1},
                 {},
                 cells({{0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}})},
        PathCase{"blockedCellsAreAvoided",
                 {"...", "...", "..."},
                 {0, 0},
                 {2, 0},
                 {1, 4},
                 cells({{0, 0}, {0, 1}, {1, 2}, {2, 1}, {2, 0}})},
        PathCase{"blockedGoalIsStillEntered",
                 {"...", "...", "..."},
                 {0, 0},
                 {2, 0},
                 {2},
                 cells({{0, 0}, {1, 0}, {2, 0}})},
        PathCase{"blockedSetClosingEveryRoute", {".#.", ".#.", "..."}, {0, 0}, {2, 0}, {7}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AStarHeuristic, isTheOctileDistance) {
    EXPECT_EQ(AStar::_heuristic(0, 0, 0, 0), 0);
    EXPECT_EQ(AStar::_heuristic(0, 0, 3, 0), 30);
    EXPECT_EQ(AStar::_heuristic(0, 0, 3, 3), 42);
    EXPECT_EQ(AStar::_heuristic(5, 1, 0, 3), 58);
}

// The open set hands back the lowest f, then the lowest index, across many turns of its ring of f,
// also when a pop empties the lowest f and the next pushes return to it.
TEST(OpenSet, popsByLowestFThenLowestIndex) {
    _OpenSet open;
    open.reset();
    open.push(6000, 17);
    open.push(6014, 359999);
    open.push(6000, 5);
    EXPECT_EQ(open.peekF(), 6000);
    EXPECT_EQ(open.pop(), 5);
    EXPECT_EQ(open.pop(), 17);
    // 6000 is empty now; an expansion from it pushes at 6000 again and above.
    open.push(6000, 40);
    open.push(6028, 3);
    EXPECT_EQ(open.pop(), 40);
    EXPECT_EQ(open.peekF(), 6014);
    EXPECT_EQ(open.pop(), 359999);
    // Emptied, and filled again above the last f.
    EXPECT_EQ(open.pop(), 3);
    EXPECT_TRUE(open.empty());
    // Round the ring ten times, as a long search does.
    int f = 6028;
    for (; f < 6028 + 10 * _OpenSet::kSpan; f += 20) {
        open.push(f + 20, f);
        open.push(f, f + 1);
        EXPECT_EQ(open.peekF(), f);
        EXPECT_EQ(open.pop(), f + 1);
        EXPECT_EQ(open.peekF(), f + 20);
        EXPECT_EQ(open.pop(), f);
    }
    EXPECT_TRUE(open.empty());
    // A reset set starts from the first f it is given, far below what the last search left in it.
    open.push(f + 5, 7);
    open.reset();
    open.push(80, 9);
    open.push(90, 2);
    EXPECT_EQ(open.pop(), 9);
    EXPECT_EQ(open.pop(), 2);
    EXPECT_TRUE(open.empty());
}

// Corridors one cell wide joined alternately at their ends: the only route visits every cell.
std::vector<std::string> serpentine(int n) {
    std::vector<std::string> rows(static_cast<std::size_t>(n), std::string(static_cast<std::size_t>(n), '.'));
    for (int y = 1; y < n; y += 2) {
        for (int x = 0; x < n; ++x) rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
        const int gap = ((y / 2) % 2 == 0) ? n - 1 : 0;
        rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(gap)] = '.';
    }
    return rows;
}

TEST(AStarPopLimit, aRouteNeedingMoreThanTheLimitFails) {
    const WalkableGrid grid = drawnGrid(serpentine(501));  // about 125,750 cells on the only route
    EXPECT_TRUE(AStar(grid).findPath(0, 0, 0, 500).empty());
}

TEST(AStarPopLimit, aLongRouteWithinTheLimitIsFound) {
    const WalkableGrid grid = drawnGrid(serpentine(301));
    const auto path = AStar(grid).findPath(0, 0, 300, 300);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), (Cell{0, 0}));
    EXPECT_EQ(path.back(), (Cell{300, 300}));
}

TEST(AStarOpenGround, takesTheCheapestRouteOnALargeGrid) {
    const WalkableGrid grid = drawnGrid(openRows(200));
    const auto path = AStar(grid).findPath(199, 199, 0, 50);
    ASSERT_EQ(path.size(), 200U);  // 149 diagonal and 50 straight steps
    int cost = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const bool diagonal = path[i].x != path[i - 1].x && path[i].y != path[i - 1].y;
        cost += diagonal ? 14 : 10;
    }
    EXPECT_EQ(cost, 149 * 14 + 50 * 10);
}

}  // namespace
}  // namespace nav
