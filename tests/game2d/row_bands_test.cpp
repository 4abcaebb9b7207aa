#include "game2d/row_bands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Draws `height` rows in bands and returns how many times each row was drawn.
std::vector<int> timesDrawn(int height) {
    std::vector<std::atomic<int>> drawn(static_cast<std::size_t>(height));
    game2d::drawRowBands(height, [&](int top, int bottom) {
        for (int y = top; y <= bottom; ++y) drawn[std::size_t(y)].fetch_add(1);
    });
    std::vector<int> counts;
    for (const auto& row : drawn) counts.push_back(row.load());
    return counts;
}

// Which thread draws a band is the scheduler's choice: on a busy machine the calling thread may draw
// every band itself. What holds whatever it chooses is that each row is drawn exactly once a batch.
TEST(RowBands, everyRowOnceABatchOfEveryHeight) {
    for (int batch = 0; batch < 300; ++batch) {
        const int height = 1 + batch * 7 % 1500;
        const std::vector<int> counts = timesDrawn(height);
        for (int y = 0; y < height; ++y) ASSERT_EQ(counts[std::size_t(y)], 1) << "height " << height << " row " << y;
    }
    EXPECT_TRUE(timesDrawn(0).empty());
}

// A band that asks for bands of its own gets them drawn on its own thread, all rows once, without
// waiting for the batch it is part of (which would never end).
TEST(RowBands, bandsFromInsideABandAreDrawnByThatBandsThread) {
    std::atomic<int> elsewhere{0};
    std::atomic<int> wrongRows{0};
    game2d::drawRowBands(512, [&](int top, int bottom) {
        const std::thread::id outer = std::this_thread::get_id();
        std::vector<std::atomic<int>> drawn(static_cast<std::size_t>(bottom - top + 1));
        game2d::drawRowBands(bottom - top + 1, [&](int innerTop, int innerBottom) {
            if (std::this_thread::get_id() != outer) elsewhere.fetch_add(1);
            for (int y = innerTop; y <= innerBottom; ++y) drawn[std::size_t(y)].fetch_add(1);
        });
        for (const auto& row : drawn) wrongRows += row.load() != 1;
    });
    EXPECT_EQ(elsewhere.load(), 0);
    EXPECT_EQ(wrongRows.load(), 0);
}

// Callers on several threads at once: one batch has the band threads, the others draw by themselves;
// every batch still draws each of its rows once.
TEST(RowBands, callersOnSeveralThreadsAtOnceEachGetEveryRowOnce) {
    std::vector<std::thread> callers;
    std::atomic<int> wrong{0};
    for (int c = 0; c < 3; ++c)
        callers.emplace_back([&] {
            for (int batch = 0; batch < 100; ++batch)
                for (const int count : timesDrawn(720)) wrong += count != 1;
        });
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
