/*
 * Checks that providers only describe values while each container creates, caches and rebuilds its
 * own. The tests read through containers, override or invalidate a provider, and look at the
 * values and notifications that follow. They share one creation counter, which a test must reset
 * before it relies on exact numbers.
 */
#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "ui/provider_container.h"

namespace {

const ui::Provider<int> counterProvider([](ui::Ref&) { return 1; });
// Reading through ref.watch makes the label depend on the counter, which is how an override of the
// counter reaches it.
const ui::Provider<QString> labelProvider(
    [](ui::Ref& ref) { return QStringLiteral("count %1").arg(ref.watch(counterProvider)); });
int creations = 0;
const ui::Provider<int> countedProvider([](ui::Ref&) { return ++creations; });

TEST(ProviderContainer, createsEachValueOnceOnFirstRead) {
    creations = 0;
    ui::ProviderContainer container;
    EXPECT_EQ(creations, 0);
    EXPECT_EQ(container.read(countedProvider), 1);
    EXPECT_EQ(container.read(countedProvider), 1);
    EXPECT_EQ(creations, 1);
}

TEST(ProviderContainer, eachContainerHasItsOwnValues) {
    creations = 0;
    ui::ProviderContainer first, second;
    EXPECT_EQ(first.read(countedProvider), 1);
    EXPECT_EQ(second.read(countedProvider), 2);
}

TEST(ProviderContainer, overrideReplacesTheValueAndReachesDependents) {
    ui::ProviderContainer container({counterProvider.overrideWithValue(5)});
    EXPECT_EQ(container.read(counterProvider), 5);
    EXPECT_EQ(container.read(labelProvider), "count 5");
    ui::ProviderContainer plain;
    EXPECT_EQ(plain.read(counterProvider), 1);  // the provider itself is unchanged
}

TEST(ProviderContainer, invalidatingRebuildsWatchersAndNotifiesListeners) {
    creations = 0;
    const ui::Provider<int> fromCounted([](ui::Ref& ref) { return ref.watch(countedProvider) * 10; });
    ui::ProviderContainer container;
    std::vector<int> seen;
    // The listener is not called with the value present at subscription: the first value, 10,
    // never appears in seen, and only the rebuilt 2 * 10 = 20 does.
    auto subscription = container.watch(fromCounted, [&](const int& value) { seen.push_back(value); });
    EXPECT_EQ(container.read(fromCounted), 10);
    container.invalidate(countedProvider);
    EXPECT_EQ(container.read(fromCounted), 20);
    EXPECT_EQ(seen, std::vector<int>{20});

    subscription.cancel();
    // With the subscription cancelled, a further invalidation must add nothing to seen.
    container.invalidate(countedProvider);
    EXPECT_EQ(seen, std::vector<int>{20});
}

TEST(ProviderContainer, subscriptionOutlivingItsContainerIsHarmless) {
    // Declared outside the inner block so that it outlives the container; cancel() then runs with
    // the container already destroyed.
    base::Subscription subscription;
    {
        ui::ProviderContainer container;
        subscription = container.watch(counterProvider, [](const int&) {});
    }
    subscription.cancel();
}

}  // namespace
