/*
 * Pins down the time rules of the manual clock and of the timer helpers built on it. Nothing waits
 * in real time: advance() moves the clock and runs the callbacks that fall due on the way, each at
 * its own due time. Tests therefore schedule first, advance second, and then compare what fired.
 * The last two groups check ScopedTimer ownership and a coroutine sleeping on the same clock.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <vector>

#include "base/clock.h"
#include "base/manual_clock.h"

namespace {

using base::ManualClock;

TEST(ManualClock, firesTimersInTimeOrderNotSchedulingOrder) {
    ManualClock clock;
    std::vector<int> fired;
    clock.singleShot(300, [&] { fired.push_back(300); });
    clock.singleShot(100, [&] { fired.push_back(100); });
    clock.singleShot(200, [&] { fired.push_back(200); });
    clock.singleShot(100, [&] { fired.push_back(101); });  // same instant: scheduling order

    clock.advance(250);
    EXPECT_EQ(fired, (std::vector<int>{100, 101, 200}));
    clock.advance(50);
    EXPECT_EQ(fired, (std::vector<int>{100, 101, 200, 300}));
}

TEST(ManualClock, timerScheduledByTimerForSameInstantFiresInSameAdvance) {
    ManualClock clock;
    std::vector<std::int64_t> firedAt;
    clock.singleShot(100, [&] {
        firedAt.push_back(clock.monotonicMs());
        // A zero delay set at 100 is due at 100 and still belongs to the running advance. The 50
        // ms timer counts from the callback's time, so it is due at 150: not at 149, but one step
        // later.
        clock.singleShot(0, [&] { firedAt.push_back(clock.monotonicMs()); });
        clock.singleShot(50, [&] { firedAt.push_back(clock.monotonicMs()); });
    });
    clock.advance(100);
    EXPECT_EQ(firedAt, (std::vector<std::int64_t>{100, 100}));
    clock.advance(49);
    EXPECT_EQ(firedAt.size(), 2u);
    clock.advance(1);
    EXPECT_EQ(firedAt, (std::vector<std::int64_t>{100, 100, 150}));
}

TEST(ManualClock, cancelledTimerNeverFires) {
    ManualClock clock;
    int fired = 0;
    const auto id = clock.singleShot(10, [&] { ++fired; });
    const auto tick = clock.periodic(10, [&] { ++fired; });
    clock.cancel(id);
    // The periodic timer is due at 10 and 20 within these 25 ms; the cancelled one would have made
    // the count 3.
    clock.advance(25);
    EXPECT_EQ(fired, 2);  // only the periodic one, twice
    clock.cancel(tick);
    clock.advance(100);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(ManualClock, periodicTimerCanCancelItselfFromItsCallback) {
    ManualClock clock;
    int fired = 0;
    base::TimerId id = 0;
    // The callback reads `id` by reference, which works because it first runs in advance(), after
    // the assignment.
    id = clock.periodic(10, [&] {
        if (++fired == 3) clock.cancel(id);
    });
    clock.advance(100);
    EXPECT_EQ(fired, 3);
}

TEST(ManualClock, wallAndMonotonicClocksMoveTogether) {
    ManualClock clock(5'000, 0);
    // The callback sees 5000 + 40, its own due time, and not 5100, where the advance ends.
    clock.singleShot(40, [&] { EXPECT_EQ(clock.nowMs(), 5'040); });
    clock.advance(100);
    EXPECT_EQ(clock.nowMs(), 5'100);
    EXPECT_EQ(clock.monotonicMs(), 100);
}

TEST(ScopedTimer, destroyingTheOwnerCancelsAndCallbackMayRestart) {
    ManualClock clock;
    int fired = 0;
    {
        base::ScopedTimer timer;
        // The timer goes out of scope before time moves, so its callback must be gone by the
        // advance to 20.
        timer.startSingleShot(clock, 10, [&] { ++fired; });
    }
    clock.advance(20);
    EXPECT_EQ(fired, 0);

    base::ScopedTimer timer;
    // A std::function can be named inside its own body, so the callback can start the timer again
    // while it is firing. It runs at 10, 20 and 30, and the third run does not restart it.
    std::function<void()> again = [&] {
        if (++fired < 3) timer.startSingleShot(clock, 10, again);
    };
    timer.startSingleShot(clock, 10, again);
    clock.advance(100);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(timer.isActive());
}

// The references are not copied into the coroutine, so the scheduler, log and clock must outlive
// the sleep.
QCoro::Task<void> sleeper(base::Scheduler& scheduler, std::int64_t ms, std::vector<std::int64_t>& log,
                          const base::Clock& clock) {
    co_await base::sleep(scheduler, ms);
    log.push_back(clock.monotonicMs());
}

TEST(Sleep, coroutineResumesExactlyWhenTheDeadlinePasses) {
    ManualClock clock;
    std::vector<std::int64_t> resumed;
    auto task = sleeper(clock, 500, resumed, clock);
    clock.advance(499);
    EXPECT_TRUE(resumed.empty());
    clock.advance(1);
    EXPECT_EQ(resumed, (std::vector<std::int64_t>{500}));
}

}  // namespace
