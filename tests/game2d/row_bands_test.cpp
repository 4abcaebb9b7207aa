#include "game2d/row_bands.h"

#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Many batches in a row, of every height a frame has: each row is drawn exactly once a batch, by the
// calling thread and, on a machine of several cores, by band threads beside it. Bands asked for from
// inside a band, or by two threads at once, are drawn all the same.
TEST(RowBands, everyRowOnceABatchSideBySide) {
    std::set<std::thread::id> threads;
    std::mutex threadsMutex;
    for (int batch = 0; batch < 300; ++batch) {
        const int height = 1 + batch * 7 % 1500;
        std::vector<std::atomic<int>> drawn(static_cast<std::size_t>(height));
        game2d::drawRowBands(height, [&](int top, int bottom) {
            for (int y = top; y <= bottom; ++y) drawn[std::size_t(y)].fetch_add(1);
            const std::lock_guard lock(threadsMutex);
            threads.insert(std::this_thread::get_id());
        });
        for (int y = 0; y < height; ++y)
            ASSERT_EQ(drawn[std::size_t(y)].load(), 1) << "height " << height << " row " << y;
    }
    if (QThread::idealThreadCount() > 1) {
        EXPECT_GT(threads.size(), 1u);
    }

    std::atomic<int> inner{0};
    game2d::drawRowBands(512, [&](int top, int bottom) {
        const std::thread::id outer = std::this_thread::get_id();
        game2d::drawRowBands(bottom - top + 1, [&](int, int) {
            if (std::this_thread::get_id() == outer) inner.fetch_add(1);
        });
    });
    EXPECT_GT(inner.load(), 0);

    std::vector<std::thread> callers;
    std::atomic<int> wrong{0};
    for (int c = 0; c < 3; ++c)
        callers.emplace_back([&] {
            for (int batch = 0; batch < 100; ++batch) {
                std::vector<std::atomic<int>> drawn(720);
                game2d::drawRowBands(720, [&](int top, int bottom) {
                    for (int y = top; y <= bottom; ++y) drawn[std::size_t(y)].fetch_add(1);
                });
                for (const auto& row : drawn) wrong += row.load() != 1;
            }
        });
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
