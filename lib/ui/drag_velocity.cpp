/*
 * Averages a drag's speed between the oldest and newest samples kept, with add trimming the old
 * ones and atRelease reading the rest.
 */
#include "ui/drag_velocity.h"

#include <cmath>

namespace ui {

void DragVelocity::add(qint64 timeMs, QPointF position) {
    samples_.emplace_back(timeMs, position);
    while (samples_.size() > 1 && samples_.back().first - samples_.front().first > kHorizonMs) samples_.pop_front();
}

QPointF DragVelocity::atRelease(qint64 timeMs) const {
    if (samples_.size() < 2) return {};
    const auto& [lastTime, lastPosition] = samples_.back();
    if (timeMs - lastTime >= kRestMs) return {};
    const auto& [firstTime, firstPosition] = samples_.front();
    // Samples sharing one time stamp would divide by zero below.
    if (lastTime <= firstTime) return {};
    // 30 px in 60 ms gives 500 px/s.
    const QPointF velocity = (lastPosition - firstPosition) * (1000.0 / double(lastTime - firstTime));
    if (std::hypot(velocity.x(), velocity.y()) < kMinSpeed) return {};
    return velocity;
}

}  // namespace ui
