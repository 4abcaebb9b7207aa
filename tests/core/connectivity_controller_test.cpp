/*
 * Drives core::ConnectivityController with a hand-set network state, a resolver that waits for the
 * test and a manual clock, so probes and time-outs happen at exact milliseconds. A probe asks the
 * network state first; without a connection it ends offline at once, otherwise it waits for a host
 * lookup that the test answers, cancels or lets time out. network.kinds has to be set before
 * start(), because construction already runs the first probe. start() attaches its listener
 * afterwards, so a state settled during construction does not appear in published.
 */
#include "net/connectivity_controller.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "base/event_loop.h"
#include "base/manual_clock.h"
#include "base/stream.h"

namespace {

using desktop::ConnectionKind;
using desktop::ConnectionKinds;
using desktop::HostLookupResult;

/// The platform's network state as the test sets it.
class FakeNetworkState final : public core::NetworkStateService {
public:
    // Connected by default, so a test that leaves this alone has a lookup running as soon as the
    // controller exists. nullopt stands for a platform that cannot tell.
    std::optional<ConnectionKinds> kinds = ConnectionKinds{ConnectionKind::Ethernet};
    // Counts probes that got as far as asking the platform; a request dropped before that leaves
    // it unchanged.
    int queries = 0;

    // Never suspends, so the answer is ready when the call returns and the controller reaches its
    // lookup, or its offline result, without an event loop turn.
    QCoro::Task<std::optional<ConnectionKinds>> checkConnectivity() override {
        ++queries;
        co_return std::optional<ConnectionKinds>(kinds);  // a copy: co_return moves from what it is given
    }
    base::Stream<ConnectionKinds> onConnectivityChanged() override { return changes_.stream(); }

    /// A network event, delivered on the next loop turn as the platform would.
    void change(ConnectionKinds next) {
        // Set before the event goes out, so that a probe started by the event reads the new state
        // and not the old one.
        kinds = next;
        changes_.add(next);
        base::flushPostedEvents();
    }

private:
    base::StreamController<ConnectionKinds> changes_;
};

/// A resolver that answers only when the test tells it to.
class FakeResolver final : public desktop::HostResolver {
public:
    std::vector<QString> hosts;  // every lookup started, in order
    // Records the ids passed to cancel(), which lets a test tell a cancelled lookup from an
    // answered one; both leave pending_.
    std::vector<LookupId> cancelled;

    LookupId lookup(const QString& host, Done done) override {
        hosts.push_back(host);
        // Only stores the callback. Calling it here would finish the probe inside lookup() and
        // leave no moment at which a test could see it in flight.
        pending_[nextId_] = std::move(done);
        return nextId_++;
    }
    void cancel(LookupId id) override {
        cancelled.push_back(id);
        pending_.erase(id);
    }

    // Lookups neither answered nor cancelled yet.
    std::size_t running() const { return pending_.size(); }
    /// Answers the oldest running lookup.
    void answer(const HostLookupResult& result) {
        ASSERT_FALSE(pending_.empty());
        // Ids only grow and the map is sorted by id, so begin() is the oldest lookup. The node is
        // taken out before its callback runs: the callback may start or cancel lookups, and
        // running() must no longer count this one.
        auto node = pending_.extract(pending_.begin());
        node.mapped()(result);
    }
    void answerAddress() { answer(withAddresses({QHostAddress(QStringLiteral("203.0.113.7"))})); }

    static HostLookupResult withAddresses(QList<QHostAddress> addresses) {
        HostLookupResult result;
        result.addresses = std::move(addresses);
        return result;
    }

private:
    std::map<LookupId, Done> pending_;
    LookupId nextId_ = 1;
};

// Holds the fakes that the controller works on. A controller local to a test body is destroyed
// before these members, so it never outlives what it refers to.
class ConnectivityControllerTest : public ::testing::Test {
protected:
    base::ManualClock clock;
    FakeNetworkState network;
    FakeResolver resolver;
    // The states passed to the listener, in order. Only changes after start() has subscribed are
    // recorded.
    std::vector<bool> published;

    std::unique_ptr<core::ConnectivityController> start() {
        auto controller =
            std::make_unique<core::ConnectivityController>(network, resolver, clock, "web.example.com");
        subscription_ = controller->listen([this](bool online) { published.push_back(online); });
        return controller;
    }

private:
    // Kept in the fixture so that the subscription lasts beyond start().
    base::Subscription subscription_;
};

// Probes fall at 0, 5000, 10000 and 15000 ms. The first three find no connection and start no
// lookup; the fourth finds Wifi and needs the resolver's answer before the state turns online.
TEST_F(ConnectivityControllerTest, networkDownAtStartProbesEveryFiveSecondsUntilBackOnline) {
    network.kinds = ConnectionKinds{ConnectionKind::None};
    auto controller = start();
    EXPECT_FALSE(controller->isOnline());  // the first probe ran at once, without a lookup
    EXPECT_TRUE(resolver.hosts.empty());
    EXPECT_EQ(network.queries, 1);

    // One millisecond short of the interval, then exactly on it: this pins the delay at 5000 ms
    // and not merely near it.
    clock.advance(4999);
    EXPECT_EQ(network.queries, 1);
    clock.advance(1);
    EXPECT_EQ(network.queries, 2);
    clock.advance(5000);
    EXPECT_EQ(network.queries, 3);

    network.kinds = ConnectionKinds{ConnectionKind::Wifi};
    clock.advance(5000);
    EXPECT_EQ(network.queries, 4);
    ASSERT_EQ(resolver.hosts, std::vector<QString>{"web.example.com"});
    resolver.answerAddress();
    EXPECT_TRUE(controller->isOnline());
    EXPECT_EQ(published, (std::vector<bool>{true}));  // the offline state was set before we listened

    // Long enough for twelve more probes at the offline interval, so an unchanged count shows that
    // the timer is gone.
    clock.advance(60000);  // online: no timed probe any more
    EXPECT_EQ(network.queries, 4);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(ConnectivityControllerTest, aNetworkEventTurnsItOnlineAtOnce) {
    network.kinds = ConnectionKinds{};  // an empty list means no connection too
    auto controller = start();
    EXPECT_FALSE(controller->isOnline());
    // change() delivers the event before it returns, so the lookup is already running when the
    // next line answers it. The clock has not moved, which rules out the timed re-probe as the
    // cause.
    network.change({ConnectionKind::Ethernet, ConnectionKind::Vpn});
    resolver.answerAddress();
    EXPECT_TRUE(controller->isOnline());
    EXPECT_EQ(clock.pendingTimers(), 0u);  // the 5 s re-probe was cancelled
}

TEST_F(ConnectivityControllerTest, onlyOneProbeRunsAtATime) {
    auto controller = start();
    ASSERT_EQ(resolver.running(), 1u);
    EXPECT_TRUE(controller->probeInFlight());

    // The query count below stays at 1, so the event is dropped before the platform is asked, not
    // just before the lookup.
    network.change({ConnectionKind::Wifi});  // dropped, not queued
    controller->refresh();
    controller->refresh();
    EXPECT_EQ(resolver.hosts.size(), 1u);
    EXPECT_EQ(network.queries, 1);

    resolver.answerAddress();
    EXPECT_FALSE(controller->probeInFlight());
    // Gives a probe that had been postponed to the loop a chance to start, so that the next check
    // would catch it.
    base::flushPostedEvents();
    EXPECT_EQ(resolver.hosts.size(), 1u);  // nothing was queued behind it

    controller->refresh();  // the Retry button after the probe ended
    EXPECT_EQ(resolver.hosts.size(), 2u);
}

// The state is online until a first result says otherwise. The time-out at 4000 ms turns it
// offline, cancels the lookup and starts the 5000 ms wait, so the second lookup begins at 9000 ms.
TEST_F(ConnectivityControllerTest, aResolverThatNeverAnswersGivesOfflineAfterFourSeconds) {
    auto controller = start();
    clock.advance(3999);
    EXPECT_TRUE(controller->isOnline());
    EXPECT_TRUE(controller->probeInFlight());
    clock.advance(1);
    EXPECT_FALSE(controller->isOnline());
    EXPECT_FALSE(controller->probeInFlight());
    // The fake numbers its lookups from 1, so this is the first probe's lookup.
    EXPECT_EQ(resolver.cancelled, std::vector<desktop::HostResolver::LookupId>{1});
    EXPECT_EQ(resolver.running(), 0u);

    clock.advance(5000);  // the re-probe, 5 s after the time-out
    EXPECT_EQ(resolver.hosts.size(), 2u);
    resolver.answerAddress();
    EXPECT_TRUE(controller->isOnline());
    EXPECT_EQ(published, (std::vector<bool>{false, true}));
}

// The application leaves: a running lookup and the pending re-check end at once, and nothing starts
// another check (the platform's events, Retry, the clock).
TEST_F(ConnectivityControllerTest, stoppingEndsTheRunningLookupAndThePendingRecheck) {
    struct Case {
        const char* name;
        std::optional<ConnectionKinds> kinds;  // at start: offline (a re-check pending) or a lookup running
    };
    for (const Case& c : {Case{"re-check pending", ConnectionKinds{ConnectionKind::None}},
                          Case{"lookup running", ConnectionKinds{ConnectionKind::Ethernet}}}) {
        SCOPED_TRACE(c.name);
        // Fresh fakes and a fresh clock for each case, so the counts below start from zero. They
        // are declared before the controller and therefore destroyed after it.
        FakeNetworkState localNetwork;
        FakeResolver localResolver;
        base::ManualClock localClock;
        localNetwork.kinds = c.kinds;
        core::ConnectivityController controller(localNetwork, localResolver, localClock, "web.example.com");
        // False with no connection, since that probe has already ended, and true while the lookup
        // runs, because no result has replaced the initial state.
        const bool online = controller.isOnline();
        ASSERT_EQ(localClock.pendingTimers(), 1u) << "the re-check or the lookup's time-out";

        controller.stop();
        EXPECT_TRUE(controller.stopped());
        EXPECT_FALSE(controller.probeInFlight());
        EXPECT_EQ(localResolver.running(), 0u);
        EXPECT_EQ(localClock.pendingTimers(), 0u);

        // Tries the three triggers in turn: a platform event, a manual refresh and the passing of
        // time. The single query counted below is the one made at construction.
        localNetwork.change({ConnectionKind::Wifi});
        controller.refresh();
        localClock.advance(60000);
        EXPECT_EQ(localNetwork.queries, 1);
        // Reading front() is allowed because both cases hold a list with one element. Only the
        // Ethernet case got as far as a lookup.
        EXPECT_EQ(localResolver.hosts.size(), c.kinds->front() == ConnectionKind::None ? 0u : 1u);
        EXPECT_EQ(controller.isOnline(), online) << "the last state stays";
    }
}

// A new controller starts online, so offline at the end of a case comes from that case's probe. In
// the last row a valid second address does not help: the first one decides.
TEST_F(ConnectivityControllerTest, everyFailedProbeCountsAsOffline) {
    const struct {
        const char* name;
        std::optional<ConnectionKinds> kinds;
        std::optional<HostLookupResult> answer;  // nullopt: no lookup expected
    } cases[] = {
        {"platform cannot tell", std::nullopt, std::nullopt},
        {"host not found", ConnectionKinds{ConnectionKind::Wifi},
         HostLookupResult{{}, HostLookupResult::Error::HostNotFound, "Host not found"}},
        {"other resolver failure", ConnectionKinds{ConnectionKind::Wifi},
         HostLookupResult{{}, HostLookupResult::Error::Other, "Unknown error"}},
        {"no address", ConnectionKinds{ConnectionKind::Wifi}, HostLookupResult{}},
        {"first address empty", ConnectionKinds{ConnectionKind::Wifi},
         FakeResolver::withAddresses({QHostAddress(), QHostAddress("192.0.2.1")})},
    };
    for (const auto& c : cases) {
        FakeNetworkState localNetwork;
        FakeResolver localResolver;
        localNetwork.kinds = c.kinds;
        // Uses the fixture's clock, but is destroyed at the end of each pass, before the next
        // controller is made.
        core::ConnectivityController controller(localNetwork, localResolver, clock, "web.example.com");
        if (c.answer) {
            ASSERT_EQ(localResolver.running(), 1u) << c.name;
            localResolver.answer(*c.answer);
        } else {
            EXPECT_TRUE(localResolver.hosts.empty()) << c.name;
        }
        EXPECT_FALSE(controller.isOnline()) << c.name;
        EXPECT_FALSE(controller.probeInFlight()) << c.name;
    }
}

// Probes at 0, 5000 and 10000 ms all give offline, then two refreshes both give online. Only the
// single step from offline to online reaches the listener.
TEST_F(ConnectivityControllerTest, twoProbesWithTheSameResultNotifyOnce) {
    network.kinds = ConnectionKinds{ConnectionKind::None};
    auto controller = start();
    clock.advance(5000);
    clock.advance(5000);
    EXPECT_EQ(network.queries, 3);
    EXPECT_TRUE(published.empty());  // offline, offline: the change happened before we listened

    network.kinds = ConnectionKinds{ConnectionKind::Ethernet};
    // Starts a probe at once instead of waiting for the next timed one, so the clock stays at
    // 10000 ms.
    controller->refresh();
    resolver.answerAddress();
    controller->refresh();
    resolver.answerAddress();
    EXPECT_EQ(published, (std::vector<bool>{true}));
}

TEST_F(ConnectivityControllerTest, disposalDuringAProbeDropsItsResult) {
    auto controller = start();
    ASSERT_EQ(resolver.running(), 1u);
    controller.reset();
    EXPECT_EQ(resolver.running(), 0u);     // the lookup was cancelled
    EXPECT_EQ(clock.pendingTimers(), 0u);  // and the time-out with it
    // Past both the 4000 ms time-out and a re-probe 5000 ms after it; either one firing would
    // touch a destroyed controller.
    clock.advance(10000);
    EXPECT_TRUE(published.empty());
}

TEST_F(ConnectivityControllerTest, disposalByAListenerIsSafe) {
    network.kinds = ConnectionKinds{ConnectionKind::None};
    std::unique_ptr<core::ConnectivityController> controller;
    network.kinds = ConnectionKinds{ConnectionKind::Wifi};
    controller = start();
    // Destroys the controller while it is still notifying, so after the notification it must not
    // use its own members or start the re-probe timer that normally follows a time-out.
    auto sub = controller->listen([&](bool) { controller.reset(); });
    clock.advance(4000);  // time-out: offline is published and the listener disposes of the controller
    EXPECT_EQ(controller, nullptr);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

}  // namespace
