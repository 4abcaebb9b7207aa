/*
 * Queues callbacks and runs them together from one event posted to the application.
 */
#include "ui/frame.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <vector>

namespace ui {

namespace {
std::vector<std::function<void()>>& pending() {
    static std::vector<std::function<void()>> callbacks;
    return callbacks;
}
bool endScheduled = false;
}  // namespace

void Frame::addPostFrameCallback(std::function<void()> fn) {
    pending().push_back(std::move(fn));
    // Without an application the callback just stays queued until end runs.
    if (endScheduled || !QCoreApplication::instance()) return;
    endScheduled = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { Frame::end(); }, Qt::QueuedConnection);
}

void Frame::end() {
    endScheduled = false;
    // Taking the list first lets callbacks register others without disturbing this loop.
    auto callbacks = std::move(pending());
    pending().clear();
    for (auto& fn : callbacks) fn();
}

bool Frame::hasPendingCallbacks() { return !pending().empty(); }

}  // namespace ui
