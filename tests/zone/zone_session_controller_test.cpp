/*
 * Drives the session controller through connecting, refusal, kick, server restart, disconnect and
 * disposal, with a scripted peer at the other end. Two kinds of time are in play: timeouts and
 * farewells follow the manual clock, while datagrams need real time and pumped events. A test
 * therefore starts a task, pumps until its effect shows, and advances the clock where a delay has
 * to pass. The tests use peer.waitFor where the peer has to receive something and pumpUntil where
 * the controller has to react. Several checks that nothing more happens settle first, so a
 * datagram still on its way would be noticed.
 */
#include "state/zone_session_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/manual_clock.h"
#include "zone_test_peer.h"
#include "zone_test_support.h"

namespace {

using namespace zone;
using zonepeer::HelloReply;
using zonepeer::ZoneTestPeer;

/// The session controller against the test peer on loopback, on the manual clock.
class ZoneSessionTest : public ::testing::Test {
protected:
    // The peer has to run before a test builds a request, since the request takes its address from
    // the peer.
    void SetUp() override {
        ASSERT_TRUE(peer.start());
        controller = std::make_unique<ZoneSessionController>(clock, clock);
    }
    void TearDown() override {
        // Destroyed by hand while the clock and the peer still exist, because the farewell needs
        // the clock to move afterwards.
        controller.reset();
        clock.advance(1000);  // lets a farewell started by disposal finish
        zonetest::settle(5);
    }

    // The name holds a space on purpose: it travels as Big_Bob in HELLO while the session state
    // keeps "Big Bob". Two controllers that use the default character count as a duplicate login.
    ZoneConnectRequest request(const QString& character = "c1") const {
        return ZoneConnectRequest{"acc1", character, "Big Bob", "n0nce",     peer.udpAddr(),
                                  1,      10,        20,        "virnak_2km"};
    }

    // Returns without pumping, so a test can look at the state while the handshake is still open.
    // The optional stays empty until the task finishes.
    std::shared_ptr<std::optional<bool>> startConnect(ZoneSessionController& c,
                                                      const QString& character = "c1") {
        return zonetest::start(c.connect(request(character)));
    }

    // Gives false both for a refused connect and for one that did not finish in time; the second
    // case also fails the test.
    bool connect(ZoneSessionController& c, const QString& character = "c1") {
        auto result = startConnect(c, character);
        EXPECT_TRUE(peer.waitFor([&] { return result->has_value(); }));
        return result->value_or(false);
    }

    // Null when the session is in another state. The pointer leads into the controller's current
    // state, so fetch it again after anything that may change that state.
    template <typename T>
    const T* stateAs() const {
        return std::get_if<T>(&controller->stateValue());
    }

    // Declared first and so destroyed last: the peer and the controller are both built on this
    // clock.
    base::ManualClock clock;
    ZoneTestPeer peer{clock};
    std::unique_ptr<ZoneSessionController> controller;
};

TEST_F(ZoneSessionTest, connectGoesThroughConnectingToConnectedWithTheWelcomeValues) {
    // The checks below expect 17 as the sid, 8 as separationPx, dungeon_2 as the map and 30 as
    // curveKneeLevel, and no default for auto combat.
    peer.setWelcomeLine("WELCOME 17 x 8 4 120 dungeon_2 30");
    std::vector<ZoneSessionState> states;
    // Listening starts before the connect so that the connecting state is caught. Exactly two
    // states also means that the idle state is not replayed to a new listener.
    auto sub = controller->state().listen([&](const ZoneSessionState& s) { states.push_back(s); });
    ASSERT_TRUE(connect(*controller));
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0], ZoneSessionState(ZoneSessionConnecting{peer.udpAddr()}));
    const auto* connected = stateAs<ZoneSessionConnected>();
    ASSERT_TRUE(connected);
    EXPECT_EQ(connected->sid, 17);
    EXPECT_EQ(connected->name, "Big Bob");
    EXPECT_EQ(connected->udpAddr, peer.udpAddr());
    EXPECT_EQ(connected->tuning.separationPx, 8);
    EXPECT_EQ(connected->tuning.curveKneeLevel, 30);
    EXPECT_EQ(connected->autoCombatDefault, std::nullopt);
    EXPECT_EQ(controller->assignedMapId(), "dungeon_2");
    EXPECT_EQ(currentCharacterName(controller->stateValue()), "Big Bob");
    ASSERT_NE(controller->client(), nullptr);
    EXPECT_EQ(peer.received().first().line, "HELLO c1 acc1 n0nce 1 Big_Bob 2 virnak_2km 10 20");
}

TEST_F(ZoneSessionTest, connectWhileConnectingAnswersFalseAndChangesNothing) {
    peer.setHelloReply(HelloReply::silent);
    auto first = startConnect(*controller);
    auto second = startConnect(*controller);
    // Nothing has been pumped since the call, so the second connect must answer on the spot
    // instead of queueing behind the first.
    ASSERT_TRUE(second->has_value());
    EXPECT_FALSE(**second);
    EXPECT_TRUE(stateAs<ZoneSessionConnecting>());
    EXPECT_EQ(currentCharacterName(controller->stateValue()), "");
    // The peer stays silent, so it is this jump of the manual clock that lets the first attempt
    // time out.
    clock.advance(4000);
    ASSERT_TRUE(zonetest::pumpUntil([&] { return first->has_value(); }));
    EXPECT_FALSE(**first);
    ASSERT_TRUE(stateAs<ZoneSessionError>());
    EXPECT_EQ(stateAs<ZoneSessionError>()->text, "ERR: timeout");
    EXPECT_TRUE(peer.waitFor([&] { return peer.receivedOfKind("HELLO").size() == 1; }));
    // One HELLO has arrived by now; settling and polling again gives a second one, from the
    // rejected call or a repeat, the chance to show up.
    zonetest::settle();
    peer.poll();
    EXPECT_EQ(peer.receivedOfKind("HELLO").size(), 1);
}

TEST_F(ZoneSessionTest, connectWhileConnectedAnswersFalse) {
    ASSERT_TRUE(connect(*controller));
    auto again = startConnect(*controller);
    // Answered without pumping, and the running session is left as it was.
    ASSERT_TRUE(again->has_value());
    EXPECT_FALSE(**again);
    EXPECT_TRUE(stateAs<ZoneSessionConnected>());
}

TEST_F(ZoneSessionTest, aRefusedHandshakeIsAnErrorAndKeepsTheAssignedMap) {
    peer.setWelcomeLine("WELCOME 1 x 1 1 1 dungeon_2");
    ASSERT_TRUE(connect(*controller));
    zonetest::startVoid(controller->disconnect());
    // The farewell of disconnect takes clock time, so it gets that time before the next handshake
    // starts.
    clock.advance(200);
    peer.setHelloReply(HelloReply::protoUnsupported);
    EXPECT_FALSE(connect(*controller));
    ASSERT_TRUE(stateAs<ZoneSessionError>());
    EXPECT_TRUE(stateAs<ZoneSessionError>()->text.contains("proto_unsupported"));
    // The map comes from the first, successful welcome; a refused handshake brings no new one and
    // must not erase it.
    EXPECT_EQ(controller->assignedMapId(), "dungeon_2");
    EXPECT_EQ(controller->client(), nullptr);
    // Despite its name the call also clears an error state back to idle.
    controller->acknowledgeKick();
    EXPECT_TRUE(stateAs<ZoneSessionIdle>());
}

TEST_F(ZoneSessionTest, welcomeWithoutSidOrMapGivesZeroAndNoMap) {
    peer.setWelcomeLine("WELCOME");
    ASSERT_TRUE(connect(*controller));
    // A bare WELCOME is still a successful handshake, so missing fields must not turn into an
    // error.
    EXPECT_EQ(stateAs<ZoneSessionConnected>()->sid, 0);
    EXPECT_EQ(controller->assignedMapId(), std::nullopt);
}

TEST_F(ZoneSessionTest, anAddressTheClientCannotReachIsAnErrorAtOnce) {
    // A name (never looked up), and ports a datagram cannot carry (never narrowed to another port).
    for (const char* address : {"zone.example:9100", "127.0.0.1:103177", "127.0.0.1:0", "127.0.0.1:-5"}) {
        ZoneConnectRequest r = request();
        r.udpAddr = QString::fromLatin1(address);
        auto result = zonetest::start(controller->connect(r));
        // The result must be there before any event is pumped. Cut to 16 bits, port 103177 would
        // turn into 37641 (103177 - 65536) and reach a stranger's port, which is why it has to be
        // refused.
        ASSERT_TRUE(result->has_value()) << address;
        EXPECT_FALSE(**result);
        ASSERT_TRUE(stateAs<ZoneSessionError>()) << address;
        EXPECT_TRUE(stateAs<ZoneSessionError>()->text.startsWith("ERR: bad address")) << address;
    }
    peer.poll();
    EXPECT_TRUE(peer.receivedOfKind("HELLO").empty());
}

TEST_F(ZoneSessionTest, kickedEndsTheSessionWithReasonAndNameAndNoFarewellLater) {
    ASSERT_TRUE(connect(*controller));
    peer.sendLine("KICKED too many   hits");
    ASSERT_TRUE(zonetest::pumpUntil([&] { return stateAs<ZoneSessionKicked>() != nullptr; }));
    EXPECT_EQ(*stateAs<ZoneSessionKicked>(), (ZoneSessionKicked{"too many hits", "Big Bob"}));
    EXPECT_EQ(controller->client(), nullptr);
    // The kicked state carries the name for display, yet the session no longer has a current
    // character.
    EXPECT_EQ(currentCharacterName(controller->stateValue()), "");
    // There is no client left to say goodbye with, so disconnect finishes without the clock moving
    // and just returns the state to idle.
    auto done = zonetest::startVoid(controller->disconnect());
    EXPECT_TRUE(*done);
    EXPECT_TRUE(stateAs<ZoneSessionIdle>());
    zonetest::settle();
    peer.poll();
    EXPECT_TRUE(peer.receivedOfKind("BYE").isEmpty());
}

TEST_F(ZoneSessionTest, reconnectEndsTheSessionAsServerShutdown) {
    ASSERT_TRUE(connect(*controller));
    peer.sendReconnect("maintenance");
    // A second notice right behind the first; after the settle below the reason must still be the
    // first one.
    peer.sendReconnect("again");
    ASSERT_TRUE(zonetest::pumpUntil([&] { return stateAs<ZoneSessionServerShutdown>() != nullptr; }));
    zonetest::settle();
    EXPECT_EQ(stateAs<ZoneSessionServerShutdown>()->reason, "maintenance");
    EXPECT_EQ(controller->client(), nullptr);
}

TEST_F(ZoneSessionTest, secondHelloForTheSameCharacterKicksTheFirstSession) {
    ZoneSessionController other(clock, clock);
    ASSERT_TRUE(connect(*controller));
    // Both controllers use the default character c1, so the peer sees a second login and ends the
    // older session.
    ASSERT_TRUE(connect(other));
    ASSERT_TRUE(zonetest::pumpUntil([&] { return stateAs<ZoneSessionKicked>() != nullptr; }));
    EXPECT_EQ(stateAs<ZoneSessionKicked>()->reason, "duplicate_login");
    EXPECT_TRUE(std::holds_alternative<ZoneSessionConnected>(other.stateValue()));
    EXPECT_EQ(peer.clients().size(), 1);
}

TEST_F(ZoneSessionTest, serverLinesReachTheirStreamsAndTheStreamsSurviveAReconnect) {
    std::vector<EntityAction> events;
    std::vector<TeleportEvent> teles;
    std::vector<Snapshot> snaps;
    // The streams belong to the controller and not to one connection, so these listeners are
    // registered once and serve both sessions below.
    auto s1 = controller->events().listen([&](const EntityAction& e) { events.push_back(e); });
    auto s2 = controller->teleportEvents().listen([&](const TeleportEvent& e) { teles.push_back(e); });
    auto s3 = controller->snapshots().listen([&](const Snapshot& s) { snaps.push_back(s); });

    ASSERT_TRUE(connect(*controller));
    EXPECT_EQ(controller->lastSnapshotAt(), std::nullopt);
    peer.sendLine("EVENT 2101 1");
    peer.sendTele("town", 5, 6);
    peer.sendBytes(QByteArray(41, char(0xA1)));  // refused: changes nothing
    // One byte longer than the refused packet: 42 bytes with 0xA1 in front are enough for a
    // snapshot, 41 are not.
    QByteArray snapshot(42, 0);
    snapshot[0] = char(0xA1);
    peer.sendBytes(snapshot);
    ASSERT_TRUE(
        zonetest::pumpUntil([&] { return events.size() == 1 && teles.size() == 1 && snaps.size() == 1; }));
    EXPECT_EQ(teles[0], (TeleportEvent{5, 6, "town"}));
    EXPECT_EQ(controller->lastSnapshotAt(), clock.now());

    auto left = zonetest::startVoid(controller->disconnect());
    // A farewell is three BYE lines; the disconnect task completes once the clock has moved on as
    // well.
    ASSERT_TRUE(peer.waitFor([&] { return peer.receivedOfKind("BYE").size() == 3; }));
    clock.advance(120);
    ASSERT_TRUE(zonetest::pumpUntil([&] { return *left; }));
    EXPECT_TRUE(stateAs<ZoneSessionIdle>());

    ASSERT_TRUE(connect(*controller));
    peer.sendLine("EVENT 1000004 130");
    ASSERT_TRUE(zonetest::pumpUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events[1], (EntityAction{1000004, ActorState::attack, true}));
}

TEST_F(ZoneSessionTest, linesRightBehindTheWelcomeReachTheirStreams) {
    // The peer answers HELLO with WELCOME and, in the same breath, a drop and a progression line.
    peer.setCommandHandler([this](const zonepeer::PeerClient& client, const QStringList& tokens) {
        if (tokens.value(0) != QLatin1String("HELLO")) return;
        peer.sendLine("DROP ore 2", client);
        peer.sendLine("EVENT 2101 1", client);
    });
    // The listeners must be in place before the connect, because the extra lines may arrive before
    // it reports success.
    std::vector<DropEvent> drops;
    std::vector<EntityAction> events;
    auto s1 = controller->drops().listen([&](const DropEvent& d) { drops.push_back(d); });
    auto s2 = controller->events().listen([&](const EntityAction& e) { events.push_back(e); });
    ASSERT_TRUE(connect(*controller));
    ASSERT_TRUE(zonetest::pumpUntil([&] { return drops.size() == 1 && events.size() == 1; }));
    // Leaves time for a second delivery, so a line that was held back during the handshake and
    // then handed out twice would be caught.
    zonetest::settle();
    EXPECT_EQ(drops.size(), 1u);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ZoneSessionTest, listsAreReplacedOnlyByNonEmptyLists) {
    ASSERT_TRUE(connect(*controller));
    peer.sendLine("EXLIST e1:ore:3:potion_hp:1");
    peer.sendLine("QUESTLIST q1:1:a:1:b:1");
    ASSERT_TRUE(zonetest::pumpUntil([&] {
        return !controller->exchangeList().value().isEmpty() && !controller->questList().value().isEmpty();
    }));
    peer.sendLine("EXLIST -");
    // The x makes the only entry unreadable, so the decoded list is empty and q1 has to stay.
    peer.sendLine("QUESTLIST q2:x:a:1:b:1");
    // Serves as a marker: it is sent last, so once the drop is seen the two list lines before it
    // have been handled. The listener may follow the send because datagrams are delivered only
    // while events are pumped.
    peer.sendLine("DROP ore 2");
    std::vector<DropEvent> drops;
    auto sub = controller->drops().listen([&](const DropEvent& d) { drops.push_back(d); });
    ASSERT_TRUE(zonetest::pumpUntil([&] { return !drops.empty(); }));
    EXPECT_EQ(controller->exchangeList().value().size(), 1);
    EXPECT_EQ(controller->questList().value().first().id, "q1");
}

TEST_F(ZoneSessionTest, aWelcomeAfterDisconnectIsClosedWithFarewellAndTheSessionStaysIdle) {
    peer.setHelloReply(HelloReply::silent);
    auto connecting = startConnect(*controller);
    ASSERT_TRUE(peer.waitFor([&] { return peer.receivedOfKind("HELLO").size() == 1; }));
    auto left = zonetest::startVoid(controller->disconnect());
    // With the handshake still open, disconnect finishes at once and does not wait for an answer.
    EXPECT_TRUE(*left);
    EXPECT_TRUE(stateAs<ZoneSessionIdle>());

    peer.sendLine("WELCOME 9");  // the late answer
    ASSERT_TRUE(zonetest::pumpUntil([&] { return connecting->has_value(); }));
    EXPECT_FALSE(**connecting);
    EXPECT_TRUE(stateAs<ZoneSessionIdle>());
    EXPECT_EQ(controller->client(), nullptr);
    // The late welcome shows that the peer holds a session, so it still gets the full farewell
    // although the controller is idle.
    ASSERT_TRUE(peer.waitFor([&] { return peer.receivedOfKind("BYE").size() == 3; }));
}

TEST_F(ZoneSessionTest, statChoicesGoThroughTheLiveClientOnly) {
    // Without a client both calls are dropped and not kept for later: after the connect the peer
    // receives exactly three lines, the HELLO and the two choices made while connected.
    controller->chooseStatBatch({1, 2, 3, 4, 5, 6, 7, 8});
    controller->chooseStatPoint("atk");
    ASSERT_TRUE(connect(*controller));
    controller->chooseStatPoint("atk");
    controller->chooseStatBatch({1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_TRUE(peer.waitFor([&] { return peer.received().size() == 3; }));
    // The number after the kind counts up across both commands: 1 for the single choice, 2 for the
    // batch.
    EXPECT_EQ(peer.received()[1].line, "STATCHOOSE 1 atk");
    EXPECT_EQ(peer.received()[2].line, "STATBATCH 2 1 2 3 4 5 6 7 8");
}

TEST_F(ZoneSessionTest, disposalClosesEveryStreamAndSaysFarewell) {
    ASSERT_TRUE(connect(*controller));
    std::vector<SkillFxEvent> seen;
    auto sub = controller->skillFx().listen([&](const SkillFxEvent& e) { seen.push_back(e); });
    EXPECT_FALSE(controller->streamsClosed());
    controller->dispose();
    EXPECT_TRUE(controller->streamsClosed());
    EXPECT_EQ(controller->client(), nullptr);
    ASSERT_TRUE(peer.waitFor([&] { return peer.receivedOfKind("BYE").size() == 3; }));
    // Sent after disposal; the listener still exists, but its stream is closed and must stay
    // quiet.
    peer.sendLine("SKILLFX 1 skill_a 1 2");
    zonetest::settle();
    EXPECT_TRUE(seen.empty());
}

}  // namespace
