/*
 * Checks the walkable grid from single cells up to switching maps. Grids built directly, either
 * drawn as text or with an empty bitset where only size and offset matter, cover coordinates,
 * steps, index splitting and component labels. The switch tests work on the shared current grid
 * and the shared active map, which can differ from each other, so their fixture resets the grid
 * around each test. The last tests cover maps without a bitset and the decoding of the stored
 * bits.
 */
#include "world/pathfinding/walkable_grid.h"

#include <gtest/gtest.h>

#include <ostream>

#include "drawn_grid.h"
#include "game_data/world_metrics.h"
#include "world/pathfinding/active_map.h"

namespace nav {
namespace {

using test::drawnGrid;

struct CellCase {
    int xCm;
    int yCm;
    std::pair<int, int> cell;
};

void PrintTo(const CellCase& c, std::ostream* os) {
    *os << c.xCm << "," << c.yCm;
}

class CmToCellOnMainMap : public ::testing::TestWithParam<CellCase> {};

TEST_P(CmToCellOnMainMap, mapsWorldPointsToCellsOrOutside) {
    const WalkableGrid grid(QByteArray(), 600, 9600);
    EXPECT_EQ(grid.cmToCell(GetParam().xCm, GetParam().yCm), GetParam().cell);
}

// A cell index is (cm + 9600) / 32 rounded down: 9599 gives 599, -9568 gives 1 and -9569 gives 0.
// From -9631 to -9601 a truncating division would also give 0, so those points must be rejected as
// outside. One coordinate out of range makes both results -1.
INSTANTIATE_TEST_SUITE_P(Edges, CmToCellOnMainMap,
                         ::testing::Values(CellCase{-9600, -9600, {0, 0}}, CellCase{9599, 9599, {599, 599}},
                                           CellCase{9600, 0, {-1, -1}}, CellCase{-9601, 0, {-1, -1}},
                                           CellCase{0, 9600, {-1, -1}}, CellCase{-9631, 0, {-1, -1}},
                                           CellCase{0, -9601, {-1, -1}}, CellCase{-9568, -9569, {1, 0}},
                                           CellCase{0, 0, {300, 300}}));

TEST(WalkableGrid, cellCentreIsSixteenCentimetresIntoTheCell) {
    const WalkableGrid grid(QByteArray(), 600, 9600);
    // The centre is index * 32 - 9600 + 16, which gives -9584 for 0, 16 for 300 and 9584 for 599.
    EXPECT_EQ(grid.cellCenterCm(0, 0), QPointF(-9584, -9584));
    EXPECT_EQ(grid.cellCenterCm(599, 300), QPointF(9584, 16));
}

// The open steps read from the bits of the 3 x 3 block agree with canStep at every cell, inside and on
// the edges, for a row length that does not fall on whole bytes.
TEST(WalkableGrid, openStepsAreTheStepsCanStepAllows) {
    const WalkableGrid grid =
        drawnGrid({"..#..#.....", "...#...#.#.", "#.........#", "..##.#.#...", ".#...#..#..", "....#......",
                   "##..#.##..#", ".....#.....", "#.#........", "...#..#.#.#", "..#....#..."});
    for (int y = 0; y < grid.n(); ++y) {
        for (int x = 0; x < grid.n(); ++x) {
            unsigned expected = 0;
            for (int step = 0; step < 8; ++step) {
                const auto [dx, dy] = kNeighbourSteps[step];
                // Bit number and position in kNeighbourSteps must match, so reordering that table
                // changes the meaning of every mask. Steps that leave the grid count as closed,
                // which the edge cells check.
                if (grid.canStep(x, y, dx, dy)) expected |= 1U << step;
            }
            EXPECT_EQ(grid.openSteps(x, y), expected) << x << "," << y;
        }
    }
}

// Splitting an index into column and row is exact on both sides of every row start, also for the
// largest grids the fast split covers and beyond.
TEST(WalkableGrid, cellAtSplitsEveryIndexIntoColumnAndRow) {
    for (const int n : {1, 2, 3, 100, 600, 601, 8191, 8192}) {
        const WalkableGrid grid(QByteArray(), n, n * WalkableGrid::kCellCm / 2);
        for (int y = 0; y < n; ++y) {
            // The first and last columns sit on either side of a row start: with n = 600, index
            // 599 is (599, 0) and index 600 is (0, 1). Three columns per row keep the 8192 grid,
            // with its 67 million cells, affordable.
            for (const int x : {0, 1, n - 1}) {
                // With n = 1 the listed column 1 does not exist.
                if (x < 0 || x >= n) continue;
                ASSERT_EQ(grid.cellAt(x + y * n), (Cell{x, y})) << "n " << n;
            }
        }
    }
}

TEST(WalkableGrid, outsideTheGridIsUnwalkableWithoutComputingLabels) {
    const WalkableGrid grid = drawnGrid({"..", ".."});
    EXPECT_FALSE(grid.isWalkableCell(-1, 0));
    EXPECT_FALSE(grid.isWalkableCell(2, 0));
    EXPECT_EQ(grid.componentOf(0, 2), -1);
    EXPECT_EQ(grid.componentOf(-1, -1), -1);
    // The order matters here: the queries outside the grid must come first, because the first
    // query for a cell inside computes the labels for the whole grid.
    EXPECT_FALSE(grid.hasComponents());
    EXPECT_EQ(grid.componentOf(1, 1), 0);
    EXPECT_TRUE(grid.hasComponents());
}

struct BlockCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<int> labels;  // row by row, -1 for a wall
};

void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.name;
}

class ComponentLabels : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ComponentLabels, followEightConnectivityWithoutCuttingCorners) {
    // Labels are compared as one row-by-row vector, so their numbering is tested as well as the
    // grouping.
    const WalkableGrid grid = drawnGrid(GetParam().rows);
    const int n = grid.n();
    std::vector<int> labels;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) labels.push_back(grid.componentOf(x, y));
    }
    EXPECT_EQ(labels, GetParam().labels);
}

// Cells touching only at a corner between two walls stay apart, so ".#" over "#." gives labels 0
// and 1. Numbers follow the smallest index in each region: in "rowScanOrder" the open cells 1, 6
// and 8 get 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ComponentLabels,
    ::testing::Values(
        BlockCase{"diagonalOnly", {".#", "#."}, {0, -1, -1, 1}},
        BlockCase{"diagonalWithRight", {"..", "#."}, {0, 0, -1, 0}},
        BlockCase{"diagonalWithBelow", {".#", ".."}, {0, -1, 0, 0}},
        BlockCase{"antiDiagonalOnly", {"#.", ".#"}, {-1, 0, 1, -1}},
        BlockCase{"firstLabelAtSmallestIndex", {"##.", "...", "#.#"}, {-1, -1, 0, 0, 0, 0, -1, 0, -1}},
        BlockCase{"rowScanOrder", {"#.#", "###", ".#."}, {-1, 0, -1, -1, -1, -1, 1, -1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// Resets on both sides, so a test neither inherits a grid from an earlier one nor leaves its own
// behind.
class WalkableGridSwitch : public ::testing::Test {
protected:
    void SetUp() override { WalkableGrid::_resetForTesting(); }
    void TearDown() override { WalkableGrid::_resetForTesting(); }
};

TEST_F(WalkableGridSwitch, instanceBuildsTheActiveMapWithoutRecordingIt) {
    setActiveMapId(QStringLiteral("busan"));
    const auto grid = WalkableGrid::instance();
    EXPECT_EQ(grid->n(), 200);
    EXPECT_EQ(grid->offsetCm(), 3200);
    // instance() took its size from the active map, yet the recorded id is still the main map,
    // because switchMapTo has not run.
    EXPECT_EQ(WalkableGrid::_currentMapId(), kMainMapId);
    EXPECT_EQ(WalkableGrid::instance(), grid);
}

TEST_F(WalkableGridSwitch, switchToTheCurrentMapKeepsGridLabelsAndActiveMap) {
    WalkableGrid::switchMapTo(kMainMapId);
    const auto grid = WalkableGrid::instance();
    // Computes the labels, so that a rebuilt grid would be noticed below by their absence.
    grid->componentOf(300, 300);
    setActiveMapId(QStringLiteral("busan"));  // someone else moved the world metrics meanwhile
    // The requested id equals the recorded one, so nothing happens: the grid keeps its labels, and
    // the active map stays at "busan" instead of being pulled back.
    WalkableGrid::switchMapTo(kMainMapId);
    EXPECT_EQ(WalkableGrid::instance(), grid);
    EXPECT_TRUE(grid->hasComponents());
    EXPECT_EQ(activeMapId(), QStringLiteral("busan"));
}

TEST_F(WalkableGridSwitch, switchToAnotherMapReplacesTheGridAndSetsTheActiveMap) {
    WalkableGrid::switchMapTo(kMainMapId);
    const auto mainGrid = WalkableGrid::instance();
    WalkableGrid::switchMapTo(QStringLiteral("gangnam_subway"));
    const auto subway = WalkableGrid::instance();
    // The old grid is still held by mainGrid, so its address cannot have been reused and the
    // comparison is reliable.
    EXPECT_NE(subway, mainGrid);
    EXPECT_EQ(subway->n(), 100);
    EXPECT_EQ(subway->offsetCm(), 1600);
    EXPECT_EQ(activeMapId(), QStringLiteral("gangnam_subway"));
    EXPECT_EQ(WalkableGrid::_currentMapId(), QStringLiteral("gangnam_subway"));
    EXPECT_EQ(mainGrid->n(), 600);  // a holder of the old grid keeps a consistent one
}

TEST_F(WalkableGridSwitch, theGridAndTheWorldMetricsShareOneActiveMap) {
    core::WorldMetrics& metrics = core::WorldMetrics::instance();
    WalkableGrid::switchMapTo(QStringLiteral("gangbuk_subway"));
    EXPECT_EQ(metrics.activeMap, core::mapMetricsFor(QStringLiteral("gangbuk_subway")));
    EXPECT_EQ(metrics.worldHalfExtentCm(), WalkableGrid::instance()->offsetCm());

    // An existing grid is kept when only the active map changes. Dropping it first makes the next
    // instance() build one for the map set through the metrics.
    WalkableGrid::_resetForTesting();
    metrics.setActiveMap(QStringLiteral("busan"));
    EXPECT_EQ(activeMapId(), QStringLiteral("busan"));
    EXPECT_EQ(WalkableGrid::instance()->n(), 200);
}

// The unknown id "atlantis" is included so that both functions must fall back to the same map. The
// cell size is a constant of the grid, so each map's metrics have to agree with it.
TEST(MapGeometry, followsTheWorldMetricsOfEveryMap) {
    for (const char* id :
         {"virnak_2km", "subway_dungeon", "gangnam_subway", "gangbuk_subway", "busan", "atlantis"}) {
        const core::MapMetrics metrics = core::mapMetricsFor(QLatin1String(id));
        const MapGeometry geometry = mapGeometryFor(QLatin1String(id));
        EXPECT_EQ(geometry.mapId, metrics.mapId) << id;
        EXPECT_EQ(geometry.n, metrics.gridCells) << id;
        EXPECT_EQ(geometry.offsetCm, metrics.halfExtentCm) << id;
        EXPECT_EQ(WalkableGrid::kCellCm, metrics.cellCm) << id;
    }
}

TEST_F(WalkableGridSwitch, switchBackBuildsAFreshGridWithoutLabels) {
    WalkableGrid::switchMapTo(kMainMapId);
    WalkableGrid::instance()->componentOf(300, 300);
    WalkableGrid::switchMapTo(QStringLiteral("subway_dungeon"));
    WalkableGrid::switchMapTo(kMainMapId);
    // Labels belong to a grid object and are not kept per map, so coming back starts without them.
    // The old grid is not held here, which makes the labels a better sign of a rebuild than the
    // address.
    EXPECT_FALSE(WalkableGrid::instance()->hasComponents());
}

TEST_F(WalkableGridSwitch, unknownMapIdGetsTheMainMapGrid) {
    WalkableGrid::switchMapTo(QStringLiteral("atlantis"));
    const auto grid = WalkableGrid::instance();
    EXPECT_EQ(grid->n(), 600);
    EXPECT_EQ(grid->bits(), WalkableGrid::_loadFor(kMainMapId)->bits());
    EXPECT_EQ(activeMapId(), kMainMapId);
    // The recorded id is the one asked for, although the grid and the active map are the main
    // map's.
    EXPECT_EQ(WalkableGrid::_currentMapId(), QStringLiteral("atlantis"));
}

// "subway_dungeon" has a 100 x 100 grid but no bitset: reading the main map's 600-wide bits under
// that size would fold six of its rows into each of the dungeon's.
TEST_F(WalkableGridSwitch, mapWithoutABitsetOfItsOwnDoesNotReadAnotherMaps) {
    EXPECT_TRUE(WalkableGrid::_bitsBase64For(QStringLiteral("subway_dungeon")).empty());
    const auto grid = WalkableGrid::_loadFor(QStringLiteral("subway_dungeon"));
    EXPECT_EQ(grid->n(), 100);
    int walkable = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) walkable += grid->isWalkableCell(x, y) ? 1 : 0;
    }
    // The grid keeps the dungeon's own size, and without bits each of its cells is unwalkable.
    EXPECT_EQ(walkable, 0);
}

TEST(WalkableGridBits, decodingNeedsBase64ForEveryCell) {
    // 25 cells need (25 + 7) / 8 = 4 bytes.
    EXPECT_FALSE(WalkableGrid::decodeBits("AAA=", 5));      // 2 bytes for 25 cells: too short
    EXPECT_FALSE(WalkableGrid::decodeBits("A*==", 1));      // not Base64
    const auto bits = WalkableGrid::decodeBits("/w8=", 4);  // 0xFF 0x0F
    ASSERT_TRUE(bits);
    EXPECT_EQ(bits->size(), 2);
    const auto longer = WalkableGrid::decodeBits("AQIDBAU=", 2);  // extra bytes are ignored by readers
    ASSERT_TRUE(longer);
    const WalkableGrid grid(*longer, 2, 32);
    // Bits are read from the lowest up: cell (0, 0) is bit 0 of the first byte and (1, 0) is bit
    // 1. The four cells of this grid fit in that byte, so the others are not looked at.
    EXPECT_TRUE(grid.isWalkableCell(0, 0));
    EXPECT_FALSE(grid.isWalkableCell(1, 0));
}

}  // namespace
}  // namespace nav
