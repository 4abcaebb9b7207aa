/*
 * Reads the machine's clocks and ties a scheduled callback to the life of a ScopedTimer, which
 * holds at most one timer and treats a non-null scheduler_ as active.
 */
#include "base/clock.h"

#include <chrono>

namespace base {

std::int64_t SystemClock::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

std::int64_t SystemClock::monotonicMs() const {
    using namespace std::chrono;
    // Counts from an arbitrary start, so only differences between readings mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void ScopedTimer::startSingleShot(Scheduler& scheduler, std::int64_t delayMs, std::function<void()> fn) {
    cancel();
    scheduler_ = &scheduler;
    // The flag is cleared before the callback runs, so the callback may restart this timer.
    id_ = scheduler.singleShot(delayMs, [this, fn = std::move(fn)] {
        scheduler_ = nullptr;
        fn();
    });
}

void ScopedTimer::startPeriodic(Scheduler& scheduler, std::int64_t intervalMs, std::function<void()> fn) {
    cancel();
    scheduler_ = &scheduler;
    // Unlike a single shot, this stays active until cancel() or a restart.
    id_ = scheduler.periodic(intervalMs, std::move(fn));
}

void ScopedTimer::cancel() {
    if (scheduler_) scheduler_->cancel(id_);
    scheduler_ = nullptr;
}

}  // namespace base
