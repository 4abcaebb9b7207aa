/*
 * Drives the zone client over real loopback UDP against a test peer, and checks the lines it sends
 * and what it makes of those it receives. Timeouts, pings, resends and the farewell pause run on a
 * manual clock and need no real waiting, but datagrams still need the event loop to turn. Tests
 * therefore alternate clock.advance with settle, pumpUntil or waitFor, and read the peer's socket
 * before they count. The fixture creates its client on the first connect, so the peer's reply is
 * set up before that call.
 */
#include "net/v5_zone_client.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QUdpSocket>
#include <vector>

#include "base/manual_clock.h"
#include "zone_test_peer.h"
#include "zone_test_support.h"

namespace {

using zone::HelloRequest;
using zone::HelloResult;
using zone::V5ZoneClient;
using zone::ZonePacket;
using zonepeer::AckMode;
using zonepeer::HelloReply;
using zonepeer::ZoneTestPeer;

// The padded two-word name exercises trimming and joining: it goes out as Big_Bob. On the wire c1
// comes before acc1, the reverse of the order here.
HelloRequest bobRequest() {
    return HelloRequest{"acc1", "c1", "n0nce", 1, "  Big Bob ", "virnak_2km", 100, -200};
}

/// A client against the test peer on loopback; the client's timers run on the manual clock.
class ZoneClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(peer.start()); }
    void TearDown() override {
        // The client goes first, while the clock and the peer it was given still exist; time moves
        // on only after that.
        client.reset();
        clock.advance(1000);  // lets any farewell pause end
        zonetest::settle(5);
    }

    void makeClient() { client = std::make_unique<V5ZoneClient>("127.0.0.1", peer.port(), clock, clock); }

    HelloResult connect(HelloRequest request = bobRequest()) {
        // An existing client is used again, which the test of a second connect relies on. A test
        // that wants a new handshake must reset the client first.
        if (!client) makeClient();
        auto result = zonetest::start(client->connect(std::move(request)));
        // If no result comes, this records the failure and a default HelloResult is returned.
        // ASSERT_TRUE cannot stand here, as it needs a function returning void.
        EXPECT_TRUE(peer.waitFor([&] {
            zonetest::pumpUntil([] { return true; });
            return result->has_value();
        }));
        return result->value_or(HelloResult{});
    }

    /// Moves the clock in 10 ms steps, reading what reached the peer after each step.
    void stepFor(int ms) {
        // 1500 takes 150 steps, and a value between tens is rounded up. Short steps let the peer
        // read each resend close to the time it was sent, which the checks on the gaps depend on.
        for (int t = 0; t < ms; t += 10) {
            clock.advance(10);
            zonetest::settle(1);
            peer.poll();
        }
    }

    bool peerGets(const QString& kind, qsizetype count) {
        // Waits for at least this many, so a surplus passes here; tests that need an exact number
        // check the size themselves.
        return peer.waitFor([&] { return peer.receivedOfKind(kind).size() >= count; });
    }

    // The order matters: the peer takes the clock when it is constructed, and members are
    // destroyed in reverse, so the client goes before both.
    base::ManualClock clock;
    ZoneTestPeer peer{clock};
    std::unique_ptr<V5ZoneClient> client;
};

// Nine fields follow the word HELLO, and a space inside the name would make a tenth. The request
// supplies eight of them; the 2 after the name is the client's own.
TEST_F(ZoneClientTest, helloCarriesNineFieldsWithTheNameMadeOneToken) {
    const HelloResult result = connect();
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(peer.received().size(), 1);
    EXPECT_EQ(peer.received().first().line, "HELLO c1 acc1 n0nce 1 Big_Bob 2 virnak_2km 100 -200");
}

// A blank name becomes a dash, so that the fields after it keep their places. Carriage return and
// line feed each turn into an underscore, hence the two in Eve__KICKED_x, and the name cannot
// start a second line.
TEST(ZoneClientHello, blankNameIsDashAndControlCharactersNeverReachTheWire) {
    HelloRequest r = bobRequest();
    r.name = "   ";
    EXPECT_EQ(V5ZoneClient::helloLine(r), "HELLO c1 acc1 n0nce 1 - 2 virnak_2km 100 -200");
    r.name = "Eve\r\nKICKED x";
    EXPECT_EQ(V5ZoneClient::helloLine(r), "HELLO c1 acc1 n0nce 1 Eve__KICKED_x 2 virnak_2km 100 -200");
}

// Values are found by token position, with WELCOME as token 0. Tokens 7 to 31 hold ten times their
// index, so a value tells where it was read: 70 is token 7, 280 is token 28. Token 6 is the map,
// and token 32 is the auto-combat flag, where 0 means false.
TEST_F(ZoneClientTest, welcomeYieldsSidTuningMapAndAutoCombat) {
    QStringList welcome{"WELCOME", "42", "x", "12", "5", "100", "dungeon_1"};
    for (int token = 7; token <= 31; ++token) welcome << QString::number(token * 10);
    welcome << "0";
    peer.setWelcomeLine(welcome.join(' '));
    const HelloResult result = connect();
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.text, welcome.join(' '));
    EXPECT_EQ(result.sid, 42);
    EXPECT_EQ(result.tuning.separationPx, 12);
    EXPECT_EQ(result.tuning.xpCurveBase, 100);
    EXPECT_EQ(result.tuning.curveKneeLevel, 70);
    EXPECT_EQ(result.tuning.attackPerLevel, 280);
    EXPECT_EQ(result.assignedMapId, "dungeon_1");
    EXPECT_EQ(result.autoCombatDefault, false);
}

// Neither a sid that is not a number nor missing tokens fail the handshake. The line stops at
// token 5, so xpCurveBase is the last value present. The rest are nullopt, which a caller can tell
// from a sent 0 or false.
TEST_F(ZoneClientTest, shortWelcomeLeavesLaterValuesAbsent) {
    peer.setWelcomeLine("WELCOME abc x 3 4 5");
    const HelloResult result = connect();
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.sid, std::nullopt);
    EXPECT_EQ(result.tuning.xpCurveBase, 5);
    EXPECT_EQ(result.tuning.curveKneeLevel, std::nullopt);
    EXPECT_EQ(result.assignedMapId, std::nullopt);
    EXPECT_EQ(result.autoCombatDefault, std::nullopt);
}

TEST_F(ZoneClientTest, handshakeTimesOutAfterFourSecondsWithoutRepeatingHello) {
    peer.setHelloReply(HelloReply::silent);
    makeClient();
    auto result = zonetest::start(client->connect(bobRequest()));
    ASSERT_TRUE(peerGets("HELLO", 1));
    // One millisecond on either side of the limit: still open at 3999, failed at 4000.
    clock.advance(3999);
    zonetest::settle();
    EXPECT_FALSE(result->has_value());
    clock.advance(1);
    ASSERT_TRUE(zonetest::pumpUntil([&] { return result->has_value(); }));
    EXPECT_FALSE((*result)->ok);
    EXPECT_EQ((*result)->text, "ERR: timeout");
    EXPECT_TRUE(client->isClosed());
    zonetest::settle();
    peer.poll();
    EXPECT_EQ(peer.received().size(), 1);
}

TEST_F(ZoneClientTest, refusalsFailTheHandshakeWithTheWholeLine) {
    struct Case {
        HelloReply reply;
        const char* text;
    };
    for (const Case& c : {Case{HelloReply::protoUnsupported, "ERROR proto_unsupported"},
                          Case{HelloReply::kicked, "KICKED banned"}}) {
        peer.setHelloReply(c.reply);
        // The refused client is closed, and connect() would use it again; the reset makes it build
        // a new one for the next refusal.
        client.reset();
        const HelloResult result = connect();
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.text, c.text);
        EXPECT_TRUE(client->isClosed());
    }
}

// The fixture's connect() finds the live client and calls it a second time. The refusal comes from
// the client itself, so the peer must still have seen a single HELLO.
TEST_F(ZoneClientTest, secondConnectOnALiveClientFailsAndSendsNothing) {
    ASSERT_TRUE(connect().ok);
    const HelloResult again = connect();
    EXPECT_EQ(again.text, "ERR: already connected");
    zonetest::settle();
    peer.poll();
    EXPECT_EQ(peer.receivedOfKind("HELLO").size(), 1);
}

// Only numeric addresses are accepted: localhost is not looked up, although the peer is listening
// on loopback.
TEST_F(ZoneClientTest, hostThatIsNotANumericLiteralFailsAtOnce) {
    client = std::make_unique<V5ZoneClient>("localhost", peer.port(), clock, clock);
    auto result = zonetest::start(client->connect(bobRequest()));
    ASSERT_TRUE(result->has_value());  // no waiting at all
    EXPECT_FALSE((*result)->ok);
    EXPECT_TRUE((*result)->text.startsWith("ERR: bad address"));
}

// Stands outside the fixture because its peer must be bound to ::1. A machine without IPv6
// loopback skips the test instead of failing it.
TEST(ZoneClientIpv6, literalAddressConnectsOverIpv6) {
    base::ManualClock clock;
    ZoneTestPeer peer(clock, QHostAddress(QHostAddress::LocalHostIPv6));
    if (!peer.start()) GTEST_SKIP() << "no IPv6 loopback here";
    V5ZoneClient client("::1", peer.port(), clock, clock);
    auto result = zonetest::start(client.connect(bobRequest()));
    ASSERT_TRUE(peer.waitFor([&] { return result->has_value(); }));
    EXPECT_TRUE((*result)->ok);
}

// Each round checks both edges: 1999 ms after the last step there are still n - 1 pings, and at
// 2000 the nth arrives. The expected line reads the clock before it is moved again, so nowMs() is
// the time the ping carries.
TEST_F(ZoneClientTest, pingEveryTwoSecondsWithRisingNumbersAndTheWallClock) {
    ASSERT_TRUE(connect().ok);
    std::vector<QString> expected;
    for (int n = 1; n <= 3; ++n) {
        clock.advance(1999);
        zonetest::settle();
        peer.poll();
        EXPECT_EQ(peer.receivedOfKind("PING").size(), n - 1);
        clock.advance(1);
        ASSERT_TRUE(peerGets("PING", n));
        EXPECT_EQ(peer.receivedOfKind("PING").last().line, QString("PING %1 %2").arg(n).arg(clock.nowMs()));
    }
}

// INPUT takes numbers 1 and 3 but does not wait for an ACK, which leaves 2 and 4 pending. The ACKs
// arrive as 4, 3, 2: each clears a command by its number, not by its place in a queue.
TEST_F(ZoneClientTest, inputAndReliableCommandsShareOneCounter) {
    peer.setAckMode(AckMode::none);
    ASSERT_TRUE(connect().ok);
    client->sendInput(3, -1);
    client->sendAttack();
    client->sendInput(0, 0);
    client->sendSkill("skill_dash");
    ASSERT_TRUE(peer.waitFor([&] { return peer.received().size() >= 5; }));
    QStringList lines;
    // mid(1) skips the HELLO, which takes no number from the counter.
    for (const auto& r : peer.received().mid(1)) lines << r.line;
    EXPECT_EQ(lines, (QStringList{"INPUT 1 3 -1", "ATTACK 2", "INPUT 3 0 0", "SKILL 4 skill_dash"}));
    EXPECT_EQ(client->pendingCount(), 2u);  // only ATTACK and SKILL wait for an ACK
    peer.sendLine("ACK 4");
    peer.sendLine("ACK 3");  // never pending: changes nothing
    peer.sendLine("ACK 2");
    ASSERT_TRUE(zonetest::pumpUntil([&] { return client->pendingCount() == 0; }));
}

// One send and three resends, all with number 1. Three gaps of at most 300 ms end by 900 ms, so
// 1500 ms leaves room for a fifth send to show up if there were one, and for the command to be
// dropped.
TEST_F(ZoneClientTest, unacknowledgedCommandGoesOutFourTimesAtLeast200msApartThenIsDropped) {
    peer.setAckMode(AckMode::none);
    ASSERT_TRUE(connect().ok);
    client->sendAttack();
    // Lets the first send arrive before the clock moves, so that the first gap is measured from
    // the right time.
    peer.waitFor([&] { return peer.receivedOfKind("ATTACK").size() == 1; });
    stepFor(1500);
    const auto attacks = peer.receivedOfKind("ATTACK");
    ASSERT_EQ(attacks.size(), 4);
    for (qsizetype i = 1; i < attacks.size(); ++i) {
        EXPECT_EQ(attacks[i].line, "ATTACK 1");
        EXPECT_GE(attacks[i].atMs - attacks[i - 1].atMs, 200);
        EXPECT_LE(attacks[i].atMs - attacks[i - 1].atMs, 300);
    }
    EXPECT_EQ(client->pendingCount(), 0u);
}

// The same 1500 ms would bring four sends without an answer. With the last pending command gone
// the resend timer must stop too, which the count of pending timers shows.
TEST_F(ZoneClientTest, anAckEndsTheResending) {
    peer.setAckMode(AckMode::allButFirst, 1);
    ASSERT_TRUE(connect().ok);
    client->sendAttack();
    stepFor(1500);
    EXPECT_EQ(peer.receivedOfKind("ATTACK").size(), 2);  // the first send and the acknowledged resend
    EXPECT_EQ(client->pendingCount(), 0u);
    EXPECT_EQ(clock.pendingTimers(), 1u);  // the resend timer stopped; only the keep-alive runs
    client->sendSkill("skill_a");
    EXPECT_EQ(clock.pendingTimers(), 2u);  // and a new reliable command starts it again
}

// The client counts as open until the pause ends: completion, closing and the release of the
// socket all show at 120 ms, not when the BYEs go out. Closing a closed client finishes at once.
TEST_F(ZoneClientTest, byeThreeTimesThenA120msPauseBeforeShutdown) {
    ASSERT_TRUE(connect().ok);
    auto closed = zonetest::startVoid(client->close(true));
    ASSERT_TRUE(peerGets("BYE", 3));
    clock.advance(119);
    zonetest::settle();
    EXPECT_FALSE(*closed);
    EXPECT_FALSE(client->isClosed());
    clock.advance(1);
    ASSERT_TRUE(zonetest::pumpUntil([&] { return *closed; }));
    EXPECT_TRUE(client->isClosed());
    EXPECT_FALSE(client->hasSocket());

    auto again = zonetest::startVoid(client->close(true));  // nothing more goes out
    EXPECT_TRUE(*again);
    zonetest::settle();
    peer.poll();
    EXPECT_EQ(peer.receivedOfKind("BYE").size(), 3);
}

/// The kernel's row of the UDP socket on local port `port` in /proc/net/udp: "local remote state", the
/// addresses as "hex-address:hex-port"; empty when there is none.
QString kernelUdpRow(quint16 port) {
    QFile table(QStringLiteral("/proc/net/udp"));
    // An unreadable table also gives an empty string, so the comparison in the test fails there
    // instead of passing.
    if (!table.open(QIODevice::ReadOnly)) return {};
    const QString suffix = QStringLiteral(":%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    for (const QByteArray& line : table.readAll().split('\n')) {
        // Columns are padded with runs of blanks, which must not count as fields. Field 1 is the
        // local address, 2 the remote one and 3 the state. Only field 1 is matched, since the
        // client's port may also stand as the remote one in another row.
        const QStringList fields = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() > 3 && fields[1].endsWith(suffix)) return fields.mid(1, 3).join(QLatin1Char(' '));
    }
    return {};
}

TEST_F(ZoneClientTest, theSocketIsConnectedToTheServerAlone) {
    ASSERT_TRUE(connect().ok);
    // Loopback on both sides (127.0.0.1 is 0100007F in the kernel's byte order), the server's port as
    // the remote one, and the state "established" (01): other senders never reach the socket.
    const QString expected = QStringLiteral("0100007F:%1 0100007F:%2 01")
                                 .arg(client->localPort(), 4, 16, QLatin1Char('0'))
                                 .arg(peer.port(), 4, 16, QLatin1Char('0'))
                                 .toUpper();
    EXPECT_EQ(kernelUdpRow(client->localPort()), expected);
}

// The stranger shares the peer's loopback address and differs only in its port, so the address
// alone could not tell them apart. Its ACK 1 names the very number ATTACK waits under; as the peer
// is set not to acknowledge, a pending count of 1 shows that it was ignored.
TEST_F(ZoneClientTest, datagramsFromAnotherAddressAreIgnored) {
    peer.setAckMode(AckMode::none);
    ASSERT_TRUE(connect().ok);
    std::vector<ZonePacket> seen;
    auto sub = client->packets().listen([&](const ZonePacket& p) { seen.push_back(p); });
    client->sendAttack();

    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress::LocalHost, 0));
    stranger.writeDatagram("CHAT 9 - Mallory hello", QHostAddress::LocalHost, client->localPort());
    stranger.writeDatagram("ACK 1", QHostAddress::LocalHost, client->localPort());
    zonetest::settle();
    // The peer's own line is sent last as a marker: once it has arrived, the stranger's earlier
    // datagrams have had their chance, and EVENT must be the only packet seen.
    peer.sendLine("EVENT 0 2");
    ASSERT_TRUE(zonetest::pumpUntil([&] { return !seen.empty(); }));
    zonetest::settle();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().kind(), "EVENT");
    EXPECT_EQ(client->pendingCount(), 1u);  // the stranger's ACK did not count
}

// Six datagrams make three packets. Both ACK lines are swallowed, and the first clears ATTACK
// despite its double space; the blank line yields nothing. The single byte 0xA1 is passed on as
// SNAP although it is far too short to decode, so the listener has to expect snapshots that the
// decoder refuses.
TEST_F(ZoneClientTest, receivedDatagramsBecomePacketsAndAcksAreConsumed) {
    peer.setAckMode(AckMode::none);
    ASSERT_TRUE(connect().ok);
    std::vector<ZonePacket> seen;
    auto sub = client->packets().listen([&](const ZonePacket& p) { seen.push_back(p); });
    client->sendAttack();
    peer.sendLine("ACK  1");
    peer.sendLine("ACK x");
    peer.sendBytes(QByteArray(1, char(0xA1)));
    peer.sendLine("   ");
    peer.sendLine("CHAT 1 u n a   b");
    peer.sendLine("WELCOME 9");  // after the handshake, just another line
    ASSERT_TRUE(zonetest::pumpUntil([&] { return seen.size() >= 3; }));
    zonetest::settle();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind(), "SNAP");
    EXPECT_EQ(seen[0].bytes, QByteArray(1, char(0xA1)));
    EXPECT_EQ(seen[1].tokens, (QStringList{"CHAT", "1", "u", "n", "a", "b"}));
    EXPECT_EQ(seen[2].kind(), "WELCOME");
    EXPECT_EQ(client->pendingCount(), 0u);
}

// Numbered commands share one counter, from EXCHANGE 1 to OPENBOX 6, while AUTO, CHAT and the like
// go without. A call that sends nothing must not use up a number: TREADY is 5 right after
// STATBATCH 4, despite the rejected batch between them.
TEST_F(ZoneClientTest, commandLinesFollowTheirRules) {
    ASSERT_TRUE(connect().ok);
    peer.clearReceived();
    client->sendAuto(true);
    // An explicit 0 is still sent, and switching off drops all three numbers.
    client->sendAuto(true, 10, 20, 0);
    client->sendAuto(false, 10, 20, 500);
    // The 0 goes out as 1.
    client->sendExchange("ex1", 0);
    client->sendQuest("quest_1", 7);
    client->sendQuest("quest_2", 7, "skill_a");
    // The empty name leaves two spaces in the line.
    client->sendSetParty("", false);
    client->sendPartyLeadRange(3);
    // Nine values are cut to the first eight; a batch of two is not sent at all.
    client->sendChooseStatBatch({1, 2, 3, 4, 5, 6, 7, 8, 9});
    client->sendChooseStatBatch({1, 2});
    // The outer blanks go, and CR and LF each become a space, so the words end up two spaces
    // apart. Text that is blank after that is not sent, nor is a bubble without a receiver.
    client->sendChat("  hi\r\nthere  ");
    client->sendChat(" \n ");
    client->sendDmBubble("", "x");
    client->sendDmBubble("user9", " psst\t");
    client->sendTradeReady(true);
    client->sendTradeSetGear("s1_weapon", 1);
    client->sendInvRequest();
    const int boxSeq = client->sendOpenBox("crate_a");
    const QStringList expected{"AUTO 1",
                               "AUTO 1 10 20 0",
                               "AUTO 0",
                               "EXCHANGE 1 ex1 1",
                               "QUEST 2 quest_1 7",
                               "QUEST 3 quest_2 7 skill_a",
                               "PSETPARTY  0",
                               "PLEADRANGE 300",
                               "STATBATCH 4 1 2 3 4 5 6 7 8",
                               "CHAT hi  there",
                               "DMBUBBLE user9 psst",
                               "TREADY 5 1",
                               "TSETGEAR s1_weapon 1",
                               "INVREQ",
                               "OPENBOX 6 crate_a"};
    EXPECT_EQ(boxSeq, 6);
    ASSERT_TRUE(peer.waitFor([&] { return peer.received().size() >= expected.size(); }));
    QStringList lines;
    for (const auto& r : peer.received()) lines << r.line;
    EXPECT_EQ(lines, expected);
}

// The -1 tells the caller that nothing was sent. The first number after the handshake is 1, so the
// earlier calls took none, and they were not queued either: the peer gets only two datagrams.
TEST_F(ZoneClientTest, withoutASocketSendersDoNothingAndTakeNoNumber) {
    makeClient();
    EXPECT_EQ(client->sendOpenBox("crate_a"), -1);
    client->sendAttack();
    client->sendChat("hello");
    ASSERT_TRUE(connect().ok);
    EXPECT_EQ(client->sendOpenBox("crate_a"), 1);
    zonetest::settle();
    peer.poll();
    EXPECT_EQ(peer.received().size(), 2);  // HELLO and that OPENBOX
}

}  // namespace
