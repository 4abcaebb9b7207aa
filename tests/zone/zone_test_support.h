#pragma once

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <optional>

#include "base/event_loop.h"
#include "support/await_events.h"

namespace zonetest {

/// Starts a task now and keeps its result once it finishes.
template <typename T>
std::shared_ptr<std::optional<T>> start(QCoro::Task<T> task) {
    auto result = std::make_shared<std::optional<T>>();
    [](QCoro::Task<T> t, std::shared_ptr<std::optional<T>> out) -> QCoro::Task<> { *out = co_await t; }(
                                                                    std::move(task), result);
    return result;
}

/// Starts a task of no value; the flag turns true when it finishes.
inline std::shared_ptr<bool> startVoid(QCoro::Task<> task) {
    auto done = std::make_shared<bool>(false);
    [](QCoro::Task<> t, std::shared_ptr<bool> out) -> QCoro::Task<> {
        co_await t;
        *out = true;
    }(std::move(task), done);
    return done;
}

/// Pumps Qt events (datagrams, posted work) until `done` holds or real time runs out.
inline bool pumpUntil(const std::function<bool()>& done, int realTimeoutMs = testing_support::kEventCeilingMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > realTimeoutMs) return false;
        testing_support::awaitEvents();
        base::flushPostedEvents();
    }
    return true;
}

/// Lets datagrams already on their way arrive (for checks that something did NOT happen).
inline void settle(int realMs = 30) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < realMs) {
        testing_support::awaitEvents();
        base::flushPostedEvents();
    }
}

}  // namespace zonetest
