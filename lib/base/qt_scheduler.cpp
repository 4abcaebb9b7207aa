#include "base/qt_scheduler.h"

#include <QTimer>
#include <algorithm>

namespace base {

QtScheduler::QtScheduler() = default;

QtScheduler::~QtScheduler() {
    for (auto& [id, timer] : timers_) delete timer;
}

TimerId QtScheduler::singleShot(std::int64_t delayMs, std::function<void()> fn) {
    return start(std::max<std::int64_t>(0, delayMs), false, std::move(fn));
}

TimerId QtScheduler::periodic(std::int64_t intervalMs, std::function<void()> fn) {
    return start(std::max<std::int64_t>(1, intervalMs), true, std::move(fn));
}

void QtScheduler::cancel(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

TimerId QtScheduler::start(std::int64_t ms, bool repeat, std::function<void()> fn) {
    const TimerId id = nextId_++;
    auto* timer = new QTimer(&context_);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeat);
    timer->setInterval(static_cast<int>(std::min<std::int64_t>(ms, INT32_MAX)));
    QObject::connect(timer, &QTimer::timeout, &context_, [this, id, repeat, fn = std::move(fn)] {
        if (!repeat) cancel(id);  // forget the id first: the callback may schedule again
        fn();
    });
    timers_.emplace(id, timer);
    timer->start();
    return id;
}

}  // namespace base
