#pragma once

#include <QPointF>
#include <QtGlobal>
#include <deque>
#include <utility>

namespace ui {

/// The velocity of a drag at its release, from the pointer's timed positions: only the movement of the
/// last 100 ms counts, a pointer that rested 40 ms or more before the release has none, and a speed
/// under 50 px/s (a hand that stopped, shaking a little) is none.
class DragVelocity {
public:
    static constexpr qint64 kHorizonMs = 100;
    static constexpr qint64 kRestMs = 40;
    static constexpr double kMinSpeed = 50;

    /// Forgets the samples of an earlier drag.
    void reset() { samples_.clear(); }
    /// The pointer was at `position` at `timeMs` (the event's time stamp).
    void add(qint64 timeMs, QPointF position);
    /// The velocity in px/s of a release at `timeMs`; (0, 0) when there is none.
    QPointF atRelease(qint64 timeMs) const;

private:
    std::deque<std::pair<qint64, QPointF>> samples_;
};

}  // namespace ui
