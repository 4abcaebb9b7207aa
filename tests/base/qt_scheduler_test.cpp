#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <functional>

#include "base/qt_scheduler.h"

namespace {

using base::QtScheduler;

/// Runs the event loop until `done` (a generous guard ends a stuck wait).
bool runUntil(const std::function<bool()>& done) {
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

// Frame timers started at different moments, by different schedulers (the animations' and a game's),
// repaint once a frame only if they run in one turn of the loop: work the first one posts must still
// be waiting when the second one runs.
TEST(QtScheduler, frameTimersStartedApartRunInOneTurn) {
    QtScheduler scheduler, other;
    QObject context;
    bool postedRan = true;
    int first = 0, second = 0, secondInFirstsTurn = 0;
    scheduler.periodic(QtScheduler::kFrameMs, [&] {
        ++first;
        postedRan = false;
        QMetaObject::invokeMethod(&context, [&] { postedRan = true; }, Qt::QueuedConnection);
    });
    ASSERT_TRUE(runUntil([&] { return first >= 1; }));
    scheduler.singleShot(5, [&] {
        other.periodic(QtScheduler::kFrameMs, [&] {
            ++second;
            if (!postedRan) ++secondInFirstsTurn;
        });
    });
    ASSERT_TRUE(runUntil([&] { return second >= 8; }));
    EXPECT_EQ(secondInFirstsTurn, second);
}

TEST(QtScheduler, frameTimerCancelledEarlierInTheSameFrameDoesNotRun) {
    QtScheduler scheduler;
    int cancelledRuns = 0, frames = 0;
    base::TimerId later = 0;
    scheduler.periodic(QtScheduler::kFrameMs, [&] {
        ++frames;
        scheduler.cancel(later);
    });
    later = scheduler.periodic(QtScheduler::kFrameMs, [&] { ++cancelledRuns; });
    ASSERT_TRUE(runUntil([&] { return frames >= 3; }));
    EXPECT_EQ(cancelledRuns, 0);
}

// A half-rate timer runs on every second frame, in the same turn as the frame timers, so that a scene
// stepped at half the rate repaints together with the animations instead of between their frames.
TEST(QtScheduler, halfRateTimersRunOnEverySecondFrame) {
    QtScheduler scheduler, other;
    QObject context;
    bool postedRan = true;
    int frames = 0, half = 0, halfInAFramesTurn = 0, framesAtFirstHalf = -1, framesAtLastHalf = -1;
    int longestGap = 0;
    scheduler.periodic(QtScheduler::kFrameMs, [&] {
        ++frames;
        postedRan = false;
        QMetaObject::invokeMethod(&context, [&] { postedRan = true; }, Qt::QueuedConnection);
    });
    ASSERT_TRUE(runUntil([&] { return frames >= 1; }));
    other.periodic(QtScheduler::kHalfRateMs, [&] {
        ++half;
        if (!postedRan) ++halfInAFramesTurn;
        if (framesAtFirstHalf < 0) framesAtFirstHalf = frames;
        else longestGap = std::max(longestGap, frames - framesAtLastHalf);
        framesAtLastHalf = frames;
    });
    ASSERT_TRUE(runUntil([&] { return half >= 6; }));
    EXPECT_EQ(halfInAFramesTurn, half);
    EXPECT_EQ(longestGap, 2);
    EXPECT_EQ(framesAtLastHalf - framesAtFirstHalf, 2 * (half - 1));
}

// Other intervals keep timers of their own and their phase: a one-second timer never runs early.
TEST(QtScheduler, otherPeriodicTimersKeepTheirOwnPhase) {
    QtScheduler scheduler;
    int frames = 0, slow = 0;
    scheduler.periodic(QtScheduler::kFrameMs, [&] { ++frames; });
    ASSERT_TRUE(runUntil([&] { return frames >= 1; }));
    scheduler.periodic(1000, [&] { ++slow; });
    ASSERT_TRUE(runUntil([&] { return frames >= 20 || slow > 0; }));
    EXPECT_EQ(slow, 0);
}

}  // namespace
