#include "base/event_loop.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace base {

namespace {
// One receiver per thread, so posted work runs on the thread that posted it.
QObject* loopReceiver() {
    thread_local QObject receiver;
    return &receiver;
}
// Work posted on this thread and not yet run; lets a flush also run what the flushed work posts.
thread_local int pendingPosts = 0;
thread_local long long ranPosts = 0;
}  // namespace

void postToLoop(std::function<void()> fn) {
    ++pendingPosts;
    QMetaObject::invokeMethod(
        loopReceiver(),
        [fn = std::move(fn)] {
            --pendingPosts;
            ++ranPosts;
            fn();
        },
        Qt::QueuedConnection);
}

void flushPostedEvents() {
    if (QCoreApplication::instance() == nullptr) return;
    while (pendingPosts > 0) {
        const long long before = ranPosts;
        QCoreApplication::sendPostedEvents(loopReceiver(), QEvent::MetaCall);
        if (ranPosts == before) break;  // nothing could be delivered
    }
}

}  // namespace base
