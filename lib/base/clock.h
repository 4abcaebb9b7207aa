#pragma once

#include <QDateTime>
#include <coroutine>
#include <cstdint>
#include <functional>

namespace base {

using TimerId = std::uint64_t;

/// Source of the current time. Logic reads time only through this, so tests can drive it.
class Clock {
public:
    virtual ~Clock() = default;
    /// Wall-clock time in milliseconds since the Unix epoch.
    virtual std::int64_t nowMs() const = 0;
    /// A steadily increasing time in milliseconds, unaffected by wall-clock changes.
    virtual std::int64_t monotonicMs() const = 0;

    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs()); }
};

/// Runs callbacks later. Logic starts timers only through this, so tests can drive it.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    /// Runs `fn` once after `delayMs` (negative counts as 0). Returns an id for cancel().
    virtual TimerId singleShot(std::int64_t delayMs, std::function<void()> fn) = 0;
    /// Runs `fn` every `intervalMs` (at least 1) until cancelled.
    virtual TimerId periodic(std::int64_t intervalMs, std::function<void()> fn) = 0;
    /// Stops a timer; an unknown or already finished id is ignored.
    virtual void cancel(TimerId id) = 0;
};

/// The wall and monotonic clocks of the machine.
class SystemClock final : public Clock {
public:
    std::int64_t nowMs() const override;
    std::int64_t monotonicMs() const override;
};

/// Awaitable that resumes the awaiting coroutine after `delayMs` on the given scheduler:
/// `co_await base::sleep(scheduler, 500);`
class SleepAwaiter {
public:
    SleepAwaiter(Scheduler& scheduler, std::int64_t delayMs) : scheduler_(scheduler), delayMs_(delayMs) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        scheduler_.singleShot(delayMs_, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}

private:
    Scheduler& scheduler_;
    std::int64_t delayMs_;
};

inline SleepAwaiter sleep(Scheduler& scheduler, std::int64_t delayMs) { return {scheduler, delayMs}; }

/// RAII owner of one timer: cancels it when destroyed or replaced.
class ScopedTimer {
public:
    ScopedTimer() = default;
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;
    ~ScopedTimer() { cancel(); }

    void startSingleShot(Scheduler& scheduler, std::int64_t delayMs, std::function<void()> fn);
    void startPeriodic(Scheduler& scheduler, std::int64_t intervalMs, std::function<void()> fn);
    void cancel();
    bool isActive() const { return scheduler_ != nullptr; }

private:
    Scheduler* scheduler_ = nullptr;
    TimerId id_ = 0;
};

}  // namespace base
