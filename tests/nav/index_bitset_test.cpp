#include "world/pathfinding/index_bitset.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace nav {
namespace {

// Values on both sides of each level's word boundaries come back in order, each once.
TEST(IndexBitset, popsAcrossWordGroupAndTopBoundariesInOrder) {
    const std::vector<int> values = {359999, 262144, 262143, 4096, 4095, 64, 63, 1, 0, 4096, 63};
    IndexBitset set;
    for (int v : values) set.insert(v);
    EXPECT_EQ(set.size(), 9U);
    for (int expected : {0, 1, 63, 64, 4095, 4096, 262143, 262144, 359999})
        EXPECT_EQ(set.popLeast(), expected);
    EXPECT_TRUE(set.empty());
}

// A cleared set holds nothing of what it had, at any level, and fills again from scratch.
TEST(IndexBitset, clearForgetsEveryMember) {
    IndexBitset set;
    for (int v : {5, 70, 5000, 300000}) set.insert(v);
    set.clear();
    EXPECT_TRUE(set.empty());
    set.insert(300001);
    set.insert(71);
    EXPECT_EQ(set.popLeast(), 71);
    EXPECT_EQ(set.popLeast(), 300001);
    EXPECT_TRUE(set.empty());
}

// Inserts and pops interleaved as a search does, against an ordered set.
TEST(IndexBitset, matchesAnOrderedSetUnderMixedUse) {
    std::mt19937 rng(7);
    IndexBitset set;
    std::set<int> model;
    for (int round = 0; round < 3; ++round) {
        for (int step = 0; step < 20000; ++step) {
            if (model.empty() || rng() % 3 != 0) {
                const int v = static_cast<int>(rng() % 360000);
                set.insert(v);
                model.insert(v);
            } else {
                ASSERT_EQ(set.popLeast(), *model.begin());
                model.erase(model.begin());
            }
            ASSERT_EQ(set.size(), model.size());
        }
        set.clear();
        model.clear();
    }
}

}  // namespace
}  // namespace nav
