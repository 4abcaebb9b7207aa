/*
 * Shows how a guard lets a suspended coroutine notice that its owner has gone. The guard is taken
 * before the wait and tested after it, with the manual clock deciding when the wait ends.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <memory>

#include "base/lifetime.h"
#include "base/manual_clock.h"

namespace {

// An owner whose asynchronous work must not touch it once it is gone.
struct Owner {
    base::Lifetime lifetime;
    int touched = 0;

    QCoro::Task<void> work(base::Scheduler& scheduler, bool& finished) {
        // The guard lives in the coroutine frame, so testing it after the await does not touch the
        // owner.
        auto guard = lifetime.guard();
        co_await base::sleep(scheduler, 100);
        if (!guard) {
            // `finished` refers to the caller's variable and may be written even when the owner is
            // gone.
            finished = false;
            co_return;
        }
        ++touched;
        finished = true;
    }
};

TEST(Lifetime, taskWhoseOwnerWasDestroyedStopsAfterItsAwait) {
    base::ManualClock clock;
    // Starts as true, so a final false proves that the coroutine resumed and took the early exit.
    bool finished = true;
    auto owner = std::make_unique<Owner>();
    auto task = owner->work(clock, finished);
    owner.reset();
    clock.advance(100);  // the sanitizers would catch a touch of the freed owner
    EXPECT_FALSE(finished);
}

TEST(Lifetime, liveOwnerSeesItsTaskComplete) {
    base::ManualClock clock;
    bool finished = false;
    Owner owner;
    auto task = owner.work(clock, finished);
    clock.advance(100);
    EXPECT_TRUE(finished);
    EXPECT_EQ(owner.touched, 1);
}

TEST(Lifetime, invalidateEndsEarlierGuardsOnly) {
    base::Lifetime lifetime;
    auto before = lifetime.guard();
    lifetime.invalidate();
    auto after = lifetime.guard();
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
}

}  // namespace
