/*
 * Checks how the controller keeps one realtime socket alive per signed-in user, and how party
 * membership reports its changes. Making a socket and dropping one each raise the generation,
 * which tells events of the current socket from late ones of an older socket. A lost socket starts
 * a back-off chain on the manual clock, and that chain alone publishes to socketGeneration. Tests
 * wait for real socket events with waitUntil or settle, but move the chain only by advancing the
 * clock.
 */
#include "social_fixture.h"

namespace {

using social_test::settle;
using social_test::waitUntil;

class PartyControllerTest : public social_test::SocialTest {
protected:
    social::PartyController& party() { return *alice.party; }
    // A socket exists before its connection is up, so both conditions are needed.
    bool connected() { return party().socket() && party().socket()->isConnected(); }
};

TEST_F(PartyControllerTest, theFirstSocketIsGenerationOneAndIsReused) {
    const auto first = party().ensureSocket(*alice.session);
    ASSERT_TRUE(first);
    // The number in the key is the generation the socket was made with, so the list also counts
    // how many sockets were made.
    EXPECT_EQ(alice.instanceKeys, (std::vector<QString>{QStringLiteral("virnak_1")}));
    EXPECT_EQ(party().generation(), 1);
    EXPECT_EQ(party().ensureSocket(*alice.session), first);  // also in the same turn
    EXPECT_EQ(party().generation(), 1);
    ASSERT_TRUE(waitUntil([&] { return connected(); }));
    EXPECT_EQ(party().ensureSocket(*alice.session), first);
    EXPECT_EQ(party().socketGeneration().value(), 0);  // only the back-off chain writes it
}

TEST_F(PartyControllerTest, aSocketThePeerDropsIsReplacedAfterTheBackOff) {
    party().ensureSocket(*alice.session);
    ASSERT_TRUE(waitUntil([&] { return connected(); }));
    peer_.dropRealtimeConnections();
    ASSERT_TRUE(waitUntil([&] { return party().socket() == nullptr; }));
    settle();  // the done and the error event may both come: still one timer
    EXPECT_EQ(party().generation(), 1);
    // The first gap is exactly 1000 ms: nothing happens at 999, and the next millisecond makes the
    // socket.
    clock_.advance(999);
    EXPECT_EQ(party().socket(), nullptr);
    clock_.advance(1);
    ASSERT_TRUE(party().socket());
    EXPECT_EQ(party().generation(), 2);
    EXPECT_EQ(party().socketGeneration().value(), 2);
    EXPECT_EQ(party().reconnectAttempts(), 1) << "a new socket is not yet a healthy one";
    EXPECT_EQ(alice.instanceKeys.back(), QStringLiteral("virnak_2"));
    ASSERT_TRUE(waitUntil([&] { return connected(); }));
}

TEST_F(PartyControllerTest, withoutASessionTheAttemptsBackOffUntilOneExists) {
    party().ensureSocket(*alice.session);
    ASSERT_TRUE(waitUntil([&] { return connected(); }));
    // Kept aside so that the same user can come back later; with the player's session reset, each
    // attempt finds none and schedules the next.
    const auto session = alice.session;
    alice.session.reset();
    party().dropSocket();
    EXPECT_EQ(party().generation(), 2);
    EXPECT_EQ(party().socket(), nullptr);
    // The gap doubles up to 8 seconds, then goes to 15 and stays at 30. Each round stops one
    // millisecond short first, so an attempt that comes too early is caught as well.
    const std::vector<int> gapsSec{1, 2, 4, 8, 15, 30, 30};
    for (std::size_t i = 0; i < gapsSec.size(); ++i) {
        clock_.advance(std::int64_t(gapsSec[i]) * 1000 - 1);
        EXPECT_EQ(party().reconnectAttempts(), int(i)) << "before attempt " << i + 1;
        clock_.advance(1);
        EXPECT_EQ(party().reconnectAttempts(), int(i) + 1);
    }
    // Still the one key from the start: an attempt without a session makes no socket.
    EXPECT_EQ(alice.instanceKeys.size(), 1u);
    alice.session = session;
    clock_.advance(30'000);
    ASSERT_TRUE(party().socket());
    EXPECT_EQ(party().socketGeneration().value(), party().generation());
    // Seven attempts without a session and the eighth that made the socket. Being connected does
    // not reset the count; only socketJoined does.
    EXPECT_EQ(party().reconnectAttempts(), 8);
    ASSERT_TRUE(waitUntil([&] { return connected(); }));
    party().socketJoined(party().socket());
    EXPECT_EQ(party().reconnectAttempts(), 0) << "a joined channel proves the socket";
}

TEST_F(PartyControllerTest, droppingReplacesTheSocketAndLateEventsOfTheOldOneChangeNothing) {
    party().ensureSocket(*alice.session);
    ASSERT_TRUE(waitUntil([&] { return connected(); }));
    party().dropSocket();
    // Dropping moves the generation from 1 to 2 at once, before the old socket's end is reported,
    // so that event no longer matches and cannot start a second chain.
    EXPECT_EQ(party().generation(), 2);
    EXPECT_EQ(party().socket(), nullptr);
    settle();  // the closed socket's done event arrives with the old generation
    EXPECT_EQ(party().generation(), 2);
    EXPECT_EQ(party().socketGeneration().value(), 0);
    clock_.advance(1000);
    ASSERT_TRUE(party().socket());
    EXPECT_EQ(party().generation(), 3);
    EXPECT_EQ(party().socketGeneration().value(), 3);
}

TEST_F(PartyControllerTest, aReconnectTimerAfterAnEnsureSocketDoesNothing) {
    party().ensureSocket(*alice.session);
    party().dropSocket();
    const auto socket = party().ensureSocket(*alice.session);
    // One for the first socket, two for the drop, three for the new socket. The timer set by the
    // drop still runs out a second later, finds a socket in place and leaves it and both
    // generations alone.
    EXPECT_EQ(party().generation(), 3);
    clock_.advance(1000);
    EXPECT_EQ(party().socket(), socket);
    EXPECT_EQ(party().generation(), 3);
    EXPECT_EQ(party().socketGeneration().value(), 0);
}

TEST_F(PartyControllerTest, anotherUsersSessionPutsTheSocketAside) {
    const auto first = party().ensureSocket(*alice.session);
    const auto second = party().ensureSocket(*bob.session);
    EXPECT_NE(first, second);
    // Putting the first user's socket aside takes generation 2 and the new socket takes 3, the
    // same steps as a drop followed by an ensure.
    EXPECT_EQ(party().generation(), 3);
    ASSERT_TRUE(waitUntil([&] { return second->isConnected() && !first->isConnected(); }));
    settle();
    EXPECT_EQ(party().socket(), second);  // the old socket's end schedules nothing
}

TEST_F(PartyControllerTest, signingOutTakesTheSocketDownWithNothingPending) {
    party().ensureSocket(*alice.session);
    ASSERT_TRUE(waitUntil([&] { return connected(); }));
    party().signOut();
    EXPECT_EQ(party().socket(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return peer_.realtimeConnections() == 0; }));
    // Longer than the longest gap of 30 seconds, so an attempt still pending would have run by
    // now.
    clock_.advance(60'000);
    EXPECT_EQ(party().socket(), nullptr);
    EXPECT_EQ(alice.instanceKeys.size(), 1u);
    // Signing out is not final: another user's session gets a socket, whereas after a teardown
    // ensureSocket returns null.
    EXPECT_TRUE(party().ensureSocket(*bob.session));
}

TEST_F(PartyControllerTest, partyMembershipAndItsHook) {
    std::vector<std::pair<QString, bool>> calls;
    party().onPartyChanged = [&](const QString& id, bool leader) { calls.emplace_back(id, leader); };
    const QString id = party().ensureParty();
    EXPECT_EQ(party().ensureParty(), id);
    // The second ensureParty found the party already there, returned its id and did not call the
    // hook again.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(id, true));
    EXPECT_EQ(party().state().value(), (social::PartyState{true, id}));

    // An empty id is refused before anything changes, so the hook stays silent and the current
    // party is kept.
    EXPECT_FALSE(party().joinParty(QString()));
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(party().joinParty(QStringLiteral("other-party")));
    EXPECT_EQ(calls.back(), std::make_pair(QStringLiteral("other-party"), false));
    EXPECT_EQ(party().state().value().partyId, QStringLiteral("other-party"));

    party().leaveParty();
    party().leaveParty();
    EXPECT_EQ(party().state().value(), social::PartyState::none());
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls.back(), std::make_pair(QString(), false));
}

TEST_F(PartyControllerTest, teardownClosesAndEndsTheChain) {
    party().ensureSocket(*alice.session);
    ASSERT_TRUE(waitUntil([&] { return connected(); }));
    // Teardown is a coroutine and is run to its end here, so the checks below see the final state.
    social_test::run(party().teardown());
    EXPECT_EQ(party().socket(), nullptr);
    clock_.advance(60'000);
    EXPECT_EQ(party().socket(), nullptr);
    EXPECT_EQ(party().ensureSocket(*alice.session), nullptr);
}

}  // namespace
