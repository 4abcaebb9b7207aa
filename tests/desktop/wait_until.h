#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

#include "support/await_events.h"

namespace testing_support {

/// Runs the event loop until `done` holds or `timeoutMs` passes (for real system services only).
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = kEventCeilingMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) awaitEvents();
    return done();
}

}  // namespace testing_support
