/*
 * Runs the system resolver against names that need no outside network and checks its callback
 * contract. A lookup returns an id and answers later through the event loop, so the tests pump
 * events with waitUntil before they read what the callback stored. Cancelling a lookup or
 * destroying the resolver must silence its callback.
 */
#include "desktop/host_resolver.h"

#include <gtest/gtest.h>

#include <optional>

#include "wait_until.h"

namespace {

using desktop::HostLookupResult;
using testing_support::waitUntil;

TEST(SystemHostResolver, resolvesLocalhostAndLiteralAddresses) {
    desktop::SystemHostResolver resolver;
    for (const char* host : {"localhost", "127.0.0.1", "::1"}) {
        std::optional<HostLookupResult> result;
        resolver.lookup(QString::fromLatin1(host), [&](const HostLookupResult& r) { result = r; });
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); })) << host;
        EXPECT_EQ(result->error, HostLookupResult::Error::None) << host;
        ASSERT_FALSE(result->addresses.isEmpty()) << host;
        EXPECT_TRUE(result->addresses.first().isLoopback()) << host;
    }
}

// Failure arrives through the same callback as success, with an error set and no addresses.
TEST(SystemHostResolver, anEmptyNameIsNotFound) {
    desktop::SystemHostResolver resolver;
    std::optional<HostLookupResult> result;
    resolver.lookup(QString(), [&](const HostLookupResult& r) { result = r; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_NE(result->error, HostLookupResult::Error::None);
    EXPECT_TRUE(result->addresses.isEmpty());
}

TEST(SystemHostResolver, aCancelledLookupNeverAnswers) {
    desktop::SystemHostResolver resolver;
    int answers = 0;
    const auto cancelled =
        resolver.lookup(QStringLiteral("localhost"), [&](const HostLookupResult&) { ++answers; });
    bool other = false;
    // This second lookup of the same name is left running as a marker: once it has answered, the
    // cancelled one has had its chance too.
    resolver.lookup(QStringLiteral("localhost"), [&](const HostLookupResult&) { other = true; });
    resolver.cancel(cancelled);
    resolver.cancel(cancelled);  // twice, and an unknown id: ignored
    resolver.cancel(9999);
    ASSERT_TRUE(waitUntil([&] { return other; }));
    // One more pass over the event queue, to catch an answer that was posted late.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 0);
}

TEST(SystemHostResolver, noAnswerAfterTheResolverIsGone) {
    int answers = 0;
    {
        desktop::SystemHostResolver resolver;
        resolver.lookup(QStringLiteral("localhost"), [&](const HostLookupResult&) { ++answers; });
    }
    // The condition is false on purpose, so this pumps events for the full 200 ms after the
    // resolver's destruction.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(answers, 0);
}

}  // namespace
