#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace testing_support {

/// How long a test waits in real time for something that comes on its own (a peer's reply, a worker's
/// load, the display): long enough for a machine running several times more work than it has cores.
/// A passing test never waits it out; only a failing one does.
constexpr int kEventCeilingMs = 180000;

/// One turn of a loop that waits for something in real time: runs the events that wait, or, when none
/// wait, sleeps until one comes (a datagram, a reply, a timer) or `maxSleepMs` pass. A bare
/// processEvents returns at once when nothing waits, and the loop around it would keep a core busy for
/// the whole wait.
inline void awaitEvents(int maxSleepMs = 2) {
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(maxSleepMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace testing_support
