/*
 * Checks how frame timings become frame intervals, build and raster times, a frame rate and a
 * count of slow frames.
 */
#include "world/loop/frame_timings.h"

#include <gtest/gtest.h>

namespace {

// Building starts at the vsync and rasterizing as soon as building ends, so the two durations can
// be set independently.
game2d::FrameTiming frame(std::int64_t vsync, std::int64_t buildUs = 0, std::int64_t rasterUs = 0) {
    return {vsync, vsync, vsync + buildUs, vsync + buildUs, vsync + buildUs + rasterUs};
}

TEST(FrameTimings, intervalsFollowTheVsyncAndTheWindowsKeepTheLastNinety) {
    game::FrameTimings t;
    EXPECT_EQ(t.renderFps(), 0) << "no interval yet";
    QList<game2d::FrameTiming> batch;
    for (int i = 0; i < 100; ++i) batch.append(frame(i * 20000, 1000 + i, 3000));
    t.add(batch);
    EXPECT_EQ(t.frameIntervalsUs().size(), 90u);
    EXPECT_EQ(t.buildTimesUs().size(), 90u);
    EXPECT_EQ(t.buildTimesUs().front(), 1010) << "the oldest ten were dropped";
    EXPECT_DOUBLE_EQ(t.renderFps(), 50.0);
    EXPECT_DOUBLE_EQ(t.avgRasterMs(), 3.0);
    EXPECT_EQ(t.jankFrames(), 0);
}

TEST(FrameTimings, aVsyncThatDoesNotMoveForwardAddsNoInterval) {
    game::FrameTimings t;
    t.add(frame(1000));
    t.add(frame(1000));
    t.add(frame(500));
    EXPECT_TRUE(t.frameIntervalsUs().empty());
    // The earlier vsync still becomes the reference, so the next interval is 30500 - 500 = 30000
    // us.
    EXPECT_EQ(t.lastVsyncUs(), 500);
    t.add(frame(30500));
    EXPECT_EQ(t.jankFrames(), 1) << "30 ms is above 25 ms";
    EXPECT_EQ(t.buildTimesUs().size(), 4u);
}

}  // namespace
