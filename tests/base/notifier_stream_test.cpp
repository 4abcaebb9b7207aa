/*
 * Pins the two ways a listener can be called. A ValueNotifier calls it inside setValue, and only
 * for a changed value, while a Stream queues each added value until base::flushPostedEvents runs.
 * Both hand out a Subscription, and the tests cancel it during a notification, before a delivery
 * and after the source is gone.
 */
#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "base/event_loop.h"
#include "base/stream.h"
#include "base/value_notifier.h"

namespace {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

TEST(ValueNotifier, notifiesSynchronouslyOnlyWhenTheValueDiffers) {
    base::ValueNotifier<Point> notifier;
    std::vector<Point> seen;
    auto sub = notifier.listen([&](const Point& p) { seen.push_back(p); });

    notifier.setValue({0, 0});  // equal field by field: silent
    notifier.setValue({1, 2});
    EXPECT_EQ(seen.size(), 1u);  // already delivered, no event loop turn needed
    notifier.setValue({1, 2});
    notifier.setValue({1, 3});
    EXPECT_EQ(seen, (std::vector<Point>{{1, 2}, {1, 3}}));
}

TEST(ValueNotifier, listenerRemovedDuringNotificationIsNotCalledAndSubscriptionEnds) {
    base::ValueNotifier<int> notifier;
    int first = 0, second = 0;
    // Declared before the first listener so that its lambda can capture it, and filled in before
    // setValue runs. The first listener then cancels the second while the round that would have
    // reached it is under way.
    base::Subscription subSecond;
    auto subFirst = notifier.listen([&](int) {
        ++first;
        subSecond.cancel();
    });
    subSecond = notifier.listen([&](int) { ++second; });
    notifier.setValue(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);

    subFirst.cancel();
    // 2 differs from the current 1, so the silence comes from the cancelled subscriptions and not
    // from the equality check.
    notifier.setValue(2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(notifier.listenerCount(), 0u);
}

TEST(ValueNotifier, subscriptionOutlivingTheNotifierIsHarmless) {
    // Lives outside the block so that cancel() runs after the notifier's destructor.
    base::Subscription sub;
    {
        base::ValueNotifier<QString> notifier;
        sub = notifier.listen([](const QString&) {});
    }
    sub.cancel();
    SUCCEED();
}

TEST(Stream, deliveryHappensOnlyAfterThePublisherReturns) {
    base::StreamController<int> controller;
    std::vector<int> seen;
    auto sub = controller.stream().listen([&](int v) { seen.push_back(v); });
    controller.add(1);
    controller.add(2);
    EXPECT_TRUE(seen.empty());
    base::flushPostedEvents();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(Stream, listenerAddedAfterPublishDoesNotReceiveThatValue) {
    base::StreamController<int> controller;
    std::vector<int> early, late;
    auto subEarly = controller.stream().listen([&](int v) { early.push_back(v); });
    controller.add(1);
    // Subscribes while 1 is still queued. The recipients of a value are settled when it is added,
    // not when it is flushed.
    auto subLate = controller.stream().listen([&](int v) { late.push_back(v); });
    controller.add(2);
    base::flushPostedEvents();
    EXPECT_EQ(early, (std::vector<int>{1, 2}));
    EXPECT_EQ(late, (std::vector<int>{2}));
}

TEST(Stream, cancelledBeforeDeliveryReceivesNothingAndControllerMayDie) {
    std::vector<int> seen;
    base::Subscription sub;
    {
        base::StreamController<int> controller;
        sub = controller.stream().listen([&](int v) { seen.push_back(v); });
        controller.add(7);
    }
    base::flushPostedEvents();
    EXPECT_EQ(seen, (std::vector<int>{7}));  // published before the controller went away

    base::StreamController<int> controller;
    sub = controller.stream().listen([&](int v) { seen.push_back(v); });
    controller.add(8);
    // The value 8 is already queued here, so cancelling must also stop deliveries that are
    // pending.
    sub.cancel();
    base::flushPostedEvents();
    EXPECT_EQ(seen, (std::vector<int>{7}));
}

TEST(Stream, valuePublishedDuringDeliveryArrivesInTheSameFlush) {
    base::StreamController<int> controller;
    std::vector<int> seen;
    auto sub = controller.stream().listen([&](int v) {
        seen.push_back(v);
        // The guard ends the chain: 1 publishes 2, and 2 publishes nothing, so the flush can
        // finish.
        if (v == 1) controller.add(2);
    });
    controller.add(1);
    base::flushPostedEvents();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

}  // namespace
