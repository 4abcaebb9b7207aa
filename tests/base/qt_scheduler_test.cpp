#include "base/qt_scheduler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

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

// Timers of two and four frames' interval run on every second or fourth frame, in the same turn as the
// frame timers, so that a scene stepped at a lower rate repaints together with the animations instead of
// between their frames.
TEST(QtScheduler, slowerFrameTimersRunOnEveryNthFrame) {
    const struct {
        std::int64_t intervalMs;
        int every;
    } cases[] = {{QtScheduler::kHalfRateMs, 2}, {QtScheduler::kQuarterRateMs, 4}};
    for (const auto& c : cases) {
        QtScheduler scheduler, other;
        QObject context;
        bool postedRan = true;
        int frames = 0, slow = 0, slowInAFramesTurn = 0, framesAtFirstSlow = -1, framesAtLastSlow = -1;
        int longestGap = 0;
        scheduler.periodic(QtScheduler::kFrameMs, [&] {
            ++frames;
            postedRan = false;
            QMetaObject::invokeMethod(
                &context, [&] { postedRan = true; }, Qt::QueuedConnection);
        });
        ASSERT_TRUE(runUntil([&] { return frames >= 1; })) << c.every;
        other.periodic(c.intervalMs, [&] {
            ++slow;
            if (!postedRan) ++slowInAFramesTurn;
            if (framesAtFirstSlow < 0)
                framesAtFirstSlow = frames;
            else
                longestGap = std::max(longestGap, frames - framesAtLastSlow);
            framesAtLastSlow = frames;
        });
        ASSERT_TRUE(runUntil([&] { return slow >= 6; })) << c.every;
        EXPECT_EQ(slowInAFramesTurn, slow) << c.every;
        EXPECT_EQ(longestGap, c.every) << c.every;
        EXPECT_EQ(framesAtLastSlow - framesAtFirstSlow, c.every * (slow - 1)) << c.every;
    }
}

// While only half-rate timers run, the loop is woken for their frames alone; a frame timer started
// meanwhile, from outside a frame or from a half-rate callback, still runs at the very next frame: before
// the next half-rate run, then at every frame, with the half-rate timers on every second one.
TEST(QtScheduler, aFrameTimerStartedBetweenHalfRateFramesRunsAtTheNextFrame) {
    const struct {
        const char* startedFrom;
        bool insideAFrame;
    } cases[] = {{"outside a frame", false}, {"a half-rate callback", true}};
    for (const auto& c : cases) {
        QtScheduler scheduler;
        std::vector<char> runs;  // 'h' half-rate, 'f' frame
        bool started = false;
        const auto startFrames = [&] {
            started = true;
            scheduler.periodic(QtScheduler::kFrameMs, [&] { runs.push_back('f'); });
        };
        scheduler.periodic(QtScheduler::kHalfRateMs, [&] {
            runs.push_back('h');
            if (runs.size() != 2 || started) return;
            if (c.insideAFrame) startFrames();
            else scheduler.singleShot(2, startFrames);  // while the ticker waits two frames ahead
        });
        ASSERT_TRUE(runUntil([&] { return runs.size() >= 12; })) << c.startedFrom;
        ASSERT_EQ(std::string(runs.begin(), runs.begin() + 3), "hhf") << c.startedFrom;
        // From the first frame on: one frame run, then a half-rate and a frame run together, and so on.
        int framesSinceHalf = 0, halves = 0;
        for (std::size_t i = 2; i < runs.size(); ++i) {
            if (runs[i] == 'f') {
                ++framesSinceHalf;
                continue;
            }
            EXPECT_EQ(framesSinceHalf, halves == 0 ? 1 : 2) << c.startedFrom << " at run " << i;
            framesSinceHalf = 0;
            ++halves;
        }
        EXPECT_GE(halves, 3) << c.startedFrom;
    }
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

// What a frame's callbacks repaint is painted in the frame's turn (a fixed while after the frame began),
// before the loop turns to the events queued meanwhile: frames are then painted evenly apart however
// long the callbacks took and whatever else waits.
TEST(QtScheduler, repaintsAskedForInAFrameArePaintedBeforeTheEventsQueuedMeanwhile) {
    struct Receiver : QObject {
        std::function<void(QEvent::Type)> heard;
        bool event(QEvent* e) override {
            if (e->type() == QEvent::UpdateRequest || e->type() == QEvent::User) heard(e->type());
            return QObject::event(e);
        }
    } receiver;
    QtScheduler scheduler;
    std::vector<QEvent::Type> order;
    int frames = 0;
    receiver.heard = [&](QEvent::Type type) { order.push_back(type); };
    scheduler.periodic(QtScheduler::kFrameMs, [&] {
        ++frames;
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    });
    ASSERT_TRUE(runUntil([&] { return frames >= 5 && order.size() >= 10; }));
    for (std::size_t i = 0; i + 1 < order.size(); i += 2) {
        EXPECT_EQ(order[i], QEvent::UpdateRequest) << i;
        EXPECT_EQ(order[i + 1], QEvent::User) << i;
    }
}

// A frame that runs past the next one's deadline is followed at once by the next rather than a whole
// frame later, and no burst of short frames makes up for it.
TEST(QtScheduler, aLongFrameIsFollowedAtOnceByTheNext) {
    QtScheduler scheduler;
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> beganMs;
    scheduler.periodic(QtScheduler::kFrameMs, [&] {
        beganMs.push_back(clock.elapsed());
        if (beganMs.size() == 3) QThread::msleep(20);
    });
    ASSERT_TRUE(runUntil([&] { return beganMs.size() >= 6; }));
    EXPECT_LT(beganMs[3] - beganMs[2], 20 + QtScheduler::kFrameMs)
        << "the next frame waited a whole frame more";
    EXPECT_GE(beganMs[4] - beganMs[3], QtScheduler::kFrameMs - 2) << "frames ran in a burst";
}

}  // namespace
