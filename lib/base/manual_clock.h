#pragma once

#include <map>
#include <utility>

#include "base/clock.h"

namespace base {

/// A clock and scheduler that move only when told to, for tests.
/// advance() runs every timer that comes due, in time order (ties in scheduling order),
/// including timers scheduled by those timers, and flushes the event loop's posted work
/// around each one so stream deliveries interleave as they would in real time.
class ManualClock final : public Clock, public Scheduler {
public:
    explicit ManualClock(std::int64_t startWallMs = 1'700'000'000'000, std::int64_t startMonotonicMs = 0);

    std::int64_t nowMs() const override { return wallMs_; }
    std::int64_t monotonicMs() const override { return monotonicMs_; }

    TimerId singleShot(std::int64_t delayMs, std::function<void()> fn) override;
    TimerId periodic(std::int64_t intervalMs, std::function<void()> fn) override;
    void cancel(TimerId id) override;

    /// Moves both clocks forward by `ms`, firing due timers on the way.
    void advance(std::int64_t ms);
    /// Changes the wall clock only (as a user changing the system time would); fires nothing.
    void setWallMs(std::int64_t wallMs) { wallMs_ = wallMs; }
    /// Number of timers waiting.
    std::size_t pendingTimers() const { return timers_.size(); }

private:
    struct Entry {
        std::int64_t intervalMs;  // 0 for single shot
        std::function<void()> fn;
    };
    using Key = std::pair<std::int64_t, TimerId>;  // due monotonic time, then id for ties

    std::int64_t wallMs_;
    std::int64_t monotonicMs_;
    std::map<Key, Entry> timers_;
    TimerId nextId_ = 1;
};

}  // namespace base
