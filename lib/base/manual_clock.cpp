/*
 * Simulates time with a map ordered by due time and id, whose first entry is the next timer to
 * fire. advance() steps both clocks from one due time to the next, so a callback sees the time it
 * was due, not the final target.
 */
#include "base/manual_clock.h"

#include <algorithm>

#include "base/event_loop.h"

namespace base {

ManualClock::ManualClock(std::int64_t startWallMs, std::int64_t startMonotonicMs)
    : wallMs_(startWallMs), monotonicMs_(startMonotonicMs) {}

TimerId ManualClock::singleShot(std::int64_t delayMs, std::function<void()> fn) {
    const TimerId id = nextId_++;
    timers_.emplace(Key{monotonicMs_ + std::max<std::int64_t>(0, delayMs), id}, Entry{0, std::move(fn)});
    return id;
}

TimerId ManualClock::periodic(std::int64_t intervalMs, std::function<void()> fn) {
    const TimerId id = nextId_++;
    // An interval of zero would re-arm at the same due time and keep advance() from ending.
    const std::int64_t interval = std::max<std::int64_t>(1, intervalMs);
    timers_.emplace(Key{monotonicMs_ + interval, id}, Entry{interval, std::move(fn)});
    return id;
}

void ManualClock::cancel(TimerId id) {
    std::erase_if(timers_, [id](const auto& entry) { return entry.first.second == id; });
}

void ManualClock::advance(std::int64_t ms) {
    const std::int64_t target = monotonicMs_ + std::max<std::int64_t>(0, ms);
    // Work posted earlier runs before time moves, so timers it sets count from the old time.
    flushPostedEvents();
    while (!timers_.empty() && timers_.begin()->first.first <= target) {
        auto node = timers_.extract(timers_.begin());
        const auto [due, id] = node.key();
        // Moved by the difference, which keeps any offset from setWallMs(): from monotonic 100 to
        // due 130, both clocks gain 30.
        wallMs_ += due - monotonicMs_;
        monotonicMs_ = due;
        Entry entry = std::move(node.mapped());
        if (entry.intervalMs > 0) {
            // Re-arm under the same id before running, so the callback can cancel itself.
            auto fn = entry.fn;
            timers_.emplace(Key{due + entry.intervalMs, id}, std::move(entry));
            fn();
        } else {
            entry.fn();
        }
        flushPostedEvents();
    }
    wallMs_ += target - monotonicMs_;
    monotonicMs_ = target;
}

}  // namespace base
