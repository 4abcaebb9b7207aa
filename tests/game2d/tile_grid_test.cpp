/*
 * Checks a grid of 32-bit tile ids that takes one byte a cell plus an id table while the ids are
 * few, and four bytes a cell once there are more than 256. The parameterised test builds grids
 * from generated lists and compares their contents, byte size and used ids with the list. The last
 * test edits cells in place until the table overflows, keeping a plain vector in step as the
 * expected content.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tiled/tile_grid.h"

namespace {

using tiled::TileGrid;

// Every third cell also gets the top bit, which can double the number of different ids. 128 shares
// no factor with 3, so each id occurs with and without the bit, 256 in all; with 300 the bit falls
// on the same ids each round and the count stays 300.
std::vector<std::uint32_t> idsCycling(std::size_t count, std::uint32_t distinct) {
    std::vector<std::uint32_t> ids(count);
    for (std::size_t i = 0; i < count; ++i)
        ids[i] = std::uint32_t(i % distinct) | (i % 3 == 0 ? 0x80000000u : 0);
    return ids;
}

struct GridCase {
    const char* name;
    std::vector<std::uint32_t> ids;
    bool oneByteACell;
};

class TileGrids : public ::testing::TestWithParam<GridCase> {};

// Every cell reads back as given, however many different ids the layer uses; a layer of few ids takes
// a byte a cell.
TEST_P(TileGrids, giveBackEveryCellAsGiven) {
    const GridCase& c = GetParam();
    const TileGrid grid(c.ids);
    ASSERT_EQ(grid.size(), c.ids.size());
    EXPECT_EQ(grid.empty(), c.ids.empty());
    EXPECT_EQ(grid.toVector(), c.ids);
    EXPECT_TRUE(std::equal(grid.begin(), grid.end(), c.ids.begin(), c.ids.end()));
    for (std::size_t i = 0; i < c.ids.size(); i += 97) EXPECT_EQ(grid[i], c.ids[i]) << i;
    if (c.oneByteACell)
        EXPECT_LE(grid.byteSize(), c.ids.size() + 256 * sizeof(std::uint32_t));
    else
        EXPECT_EQ(grid.byteSize(), c.ids.size() * sizeof(std::uint32_t));
    // Sorted because the test asks for no particular order, but not made unique: an id reported
    // twice fails.
    std::vector<std::uint32_t> used = grid.usedIds(), expected = c.ids;
    std::sort(used.begin(), used.end());
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(used, expected);
}

INSTANTIATE_TEST_SUITE_P(Layers, TileGrids,
                         ::testing::Values(GridCase{"empty", {}, true},
                                           GridCase{"one_id", std::vector<std::uint32_t>(1000, 0), true},
                                           GridCase{"flags_kept", idsCycling(5000, 12), true},
                                           GridCase{"exactly_256_ids", idsCycling(6000, 128), true},
                                           GridCase{"more_than_256_ids", idsCycling(6000, 300), false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Changing cells keeps the others; an id past the table's room turns the grid to whole ids.
TEST(TileGridTest, setKeepsEveryOtherCellAcrossTheTablesLimit) {
    TileGrid grid;
    grid.assign(1000, 1);
    std::vector<std::uint32_t> expected(1000, 1);
    // Ids 100 to 399 go into cells 0, 3, 6 up to 897 while 1 stays in the others. That makes 301
    // different ids, so the change to whole ids happens inside this loop.
    for (std::uint32_t id = 0; id < 300; ++id) {
        grid.set(id * 3, id + 100);
        expected[id * 3] = id + 100;
    }
    EXPECT_EQ(grid.toVector(), expected);
    EXPECT_EQ(grid.byteSize(), expected.size() * sizeof(std::uint32_t));
    grid.set(1, 7);
    expected[1] = 7;
    EXPECT_EQ(grid.toVector(), expected);
}

}  // namespace
