/*
 * Turns frame records into three rolling windows, from which the averages, the frame rate and the
 * jank count are worked out on request. Each record is measured against the vsync of the one
 * before it, so records must arrive in time order.
 */
#include "world/loop/frame_timings.h"

#include <algorithm>

namespace game {

void FrameTimings::add(const QList<game2d::FrameTiming>& records) {
    for (const game2d::FrameTiming& record : records) add(record);
}

void FrameTimings::add(const game2d::FrameTiming& record) {
    const std::int64_t v = record.vsyncStartUs;
    // The first record gives no interval, nor does one whose vsync is not later than the last;
    // build and raster times are kept all the same.
    if (lastVsyncUs_ && v - *lastVsyncUs_ > 0) append(frameIntervalsUs_, v - *lastVsyncUs_);
    lastVsyncUs_ = v;
    append(buildTimesUs_, record.buildFinishUs - record.buildStartUs);
    append(rasterTimesUs_, record.rasterFinishUs - record.rasterStartUs);
}

void FrameTimings::append(std::deque<std::int64_t>& window, std::int64_t value) {
    window.push_back(value);
    while (window.size() > kWindow) window.pop_front();
}

double FrameTimings::mean(const std::deque<std::int64_t>& window) {
    if (window.empty()) return 0;
    double sum = 0;
    for (std::int64_t v : window) sum += double(v);
    return sum / double(window.size());
}

double FrameTimings::renderFps() const {
    const double m = mean(frameIntervalsUs_);
    // A mean interval of 20,000 us gives 50 frames a second.
    return m > 0 ? 1000000.0 / m : 0;
}

int FrameTimings::jankFrames() const {
    return int(std::count_if(frameIntervalsUs_.begin(), frameIntervalsUs_.end(),
                             [](std::int64_t us) { return us > kJankUs; }));
}

double FrameTimings::avgBuildMs() const { return mean(buildTimesUs_) / 1000.0; }
double FrameTimings::avgRasterMs() const { return mean(rasterTimesUs_) / 1000.0; }

}  // namespace game
