/*
 * Checks the store's coroutine interface without an event loop: each operation must finish at
 * once, a second write replaces the first, and a removed key reads as empty.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include "storage/in_memory_key_value_store.h"

namespace {

// Runs a task that completes without suspending and returns its result.
template <typename T>
T runNow(QCoro::Task<T> task) {
    std::optional<T> result;
    // The coroutine starts when called, so `result` is filled before this statement ends unless
    // the task suspends.
    [&]() -> QCoro::Task<void> { result = co_await task; }();
    EXPECT_TRUE(result.has_value());
    return *result;
}

TEST(InMemoryKeyValueStore, readsWhatWasWrittenAndNothingAfterRemoval) {
    storage::InMemoryKeyValueStore store;
    EXPECT_EQ(runNow(store.read("k")), std::nullopt);
    EXPECT_TRUE(runNow(store.write("k", "v1")));
    EXPECT_TRUE(runNow(store.write("k", "v2")));
    EXPECT_EQ(runNow(store.read("k")), std::optional<QString>("v2"));
    EXPECT_TRUE(runNow(store.remove("k")));
    EXPECT_EQ(runNow(store.read("k")), std::nullopt);
    // Removing a key that was never written also counts as success.
    EXPECT_TRUE(runNow(store.remove("absent")));
}

}  // namespace
