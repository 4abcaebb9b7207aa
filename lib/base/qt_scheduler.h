#pragma once

#include <QObject>
#include <memory>
#include <unordered_map>

#include "base/clock.h"

class QTimer;

namespace base {

/// Scheduler on Qt timers of the calling thread's event loop (precise timers).
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;

    TimerId singleShot(std::int64_t delayMs, std::function<void()> fn) override;
    TimerId periodic(std::int64_t intervalMs, std::function<void()> fn) override;
    void cancel(TimerId id) override;

private:
    TimerId start(std::int64_t ms, bool repeat, std::function<void()> fn);

    QObject context_;
    std::unordered_map<TimerId, QTimer*> timers_;
    TimerId nextId_ = 1;
};

}  // namespace base
