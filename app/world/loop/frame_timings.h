#pragma once

#include <QList>
#include <cstdint>
#include <deque>
#include <optional>

#include "game2d/game.h"

namespace game {


/// Windows of the last 90 frame intervals, build times and raster times, and the figures the
/// low-spec check and the debug HUD read from them.
class FrameTimings {
public:
    static constexpr std::size_t kWindow = 90;
    static constexpr std::int64_t kJankUs = 25000;

    /// Takes a batch of records in order.
    void add(const QList<game2d::FrameTiming>& records);
    void add(const game2d::FrameTiming& record);

    /// 1,000,000 / mean interval; 0 while there is no interval.
    double renderFps() const;
    /// Intervals above 25 ms.
    int jankFrames() const;
    double avgBuildMs() const;
    double avgRasterMs() const;

    const std::deque<std::int64_t>& frameIntervalsUs() const { return frameIntervalsUs_; }
    const std::deque<std::int64_t>& buildTimesUs() const { return buildTimesUs_; }
    const std::deque<std::int64_t>& rasterTimesUs() const { return rasterTimesUs_; }
    std::optional<std::int64_t> lastVsyncUs() const { return lastVsyncUs_; }

private:
    static void append(std::deque<std::int64_t>& window, std::int64_t value);
    static double mean(const std::deque<std::int64_t>& window);

    std::deque<std::int64_t> frameIntervalsUs_;
    std::deque<std::int64_t> buildTimesUs_;
    std::deque<std::int64_t> rasterTimesUs_;
    std::optional<std::int64_t> lastVsyncUs_;
};

}  // namespace game
