#pragma once

#include <QObject>
#include <memory>
#include <unordered_map>

#include "base/clock.h"

class QTimer;

namespace base {

/// Scheduler on Qt timers of the calling thread's event loop (precise timers). On the application's
/// thread, periodic timers of one display frame's interval, from every scheduler there, share a single
/// timer: they all run in one turn of the loop, so that what they repaint is painted once a frame rather
/// than once for each of them. A new one first runs at that timer's next frame. Periodic timers of two
/// or four frames' interval run on every second or fourth of those frames, so that they too repaint
/// together with the others instead of between them.
class QtScheduler final : public Scheduler {
public:
    /// The interval of the display's frames.
    static constexpr std::int64_t kFrameMs = 16;
    /// The interval of every second display frame (half the display's rate).
    static constexpr std::int64_t kHalfRateMs = 2 * kFrameMs;
    /// The interval of every fourth display frame.
    static constexpr std::int64_t kQuarterRateMs = 4 * kFrameMs;

    QtScheduler();
    ~QtScheduler() override;

    TimerId singleShot(std::int64_t delayMs, std::function<void()> fn) override;
    TimerId periodic(std::int64_t intervalMs, std::function<void()> fn) override;
    void cancel(TimerId id) override;

private:
    TimerId start(std::int64_t ms, bool repeat, std::function<void()> fn);

    QObject context_;
    std::unordered_map<TimerId, QTimer*> timers_;
    // Ids of this scheduler's frame callbacks, to their keys in the shared frame timer.
    std::unordered_map<TimerId, std::uint64_t> frameKeys_;
    TimerId nextId_ = 1;
};

}  // namespace base
