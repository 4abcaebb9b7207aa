/*
 * Checks a zone world from the client's side: a session controller connects to an in-process peer,
 * the world answers through that peer, and the tests assert on the events the controller
 * publishes. Those tests run on a manual clock, so timed work moves on when the clock is advanced,
 * and the peer is pumped to let messages through. A typical test subscribes first, sends a command
 * through the client, pumps until the answer has arrived and then compares it. Controllers are
 * destroyed before the peer they talk to, followed by a clock advance and a settle. Two further
 * tests launch the server binary as a child process and judge it by its output or exit code.
 */
#include "zone_world.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <vector>

#include "base/manual_clock.h"
#include "state/zone_session_controller.h"
#include "zone_test_peer.h"
#include "zone_test_support.h"

namespace {

using namespace zone;

/// The session against the peer running its small world, everything on the manual clock.
class ZoneWorldTest : public ::testing::Test {
protected:
    // The peer has to be running and the world started before the controller connects, because the
    // connect request takes its address from the peer and the world must be there to welcome the
    // hunter.
    void SetUp() override {
        ASSERT_TRUE(peer.start());
        world.start();
        auto connected = zonetest::start(controller->connect(
            ZoneConnectRequest{"acc1", "c1", "Big Bob", "n", peer.udpAddr(), 0, 0, 0, "virnak_2km"}));
        // The wait shows that the connect attempt finished, the next line that it succeeded. The
        // order matters, since the result may be dereferenced only once it is present.
        ASSERT_TRUE(peer.waitFor([&] { return connected->has_value(); }));
        ASSERT_TRUE(**connected);
    }
    // The controller goes while the clock, peer and world still exist. Advancing a second and
    // settling then gives work left over from its shutdown a chance to run before those members
    // are destroyed.
    void TearDown() override {
        controller.reset();
        clock.advance(1000);
        zonetest::settle(5);
    }

    // Members are destroyed in reverse order, so the clock has to stay first and the peer ahead of
    // the world: the later ones are built from the earlier ones. The controller sits behind a
    // pointer so that TearDown can end it early.
    base::ManualClock clock;
    zonepeer::ZoneTestPeer peer{clock};
    zonepeer::ZoneWorld world{peer, clock, 7};
    std::unique_ptr<ZoneSessionController> controller = std::make_unique<ZoneSessionController>(clock, clock);
};

TEST_F(ZoneWorldTest, snapshotsArriveFifteenToTwentyTimesASecondWithMonstersAndTownCharacters) {
    std::vector<Snapshot> snaps;
    auto sub = controller->snapshots().listen([&](const Snapshot& s) { snaps.push_back(s); });
    // A hundred steps of 10 ms make one simulated second. Polling and settling after every step
    // lets the world act on each small advance instead of on a single jump.
    for (int i = 0; i < 100; ++i) {
        clock.advance(10);
        peer.poll();
        zonetest::settle(1);
    }
    ASSERT_TRUE(zonetest::pumpUntil([&] { return snaps.size() >= 15; }));
    // The wait above ends at the fifteenth snapshot. This extra settle brings in any still on
    // their way, so that the upper bound of 20 is tested against the full number.
    zonetest::settle();
    EXPECT_GE(snaps.size(), 15u);
    EXPECT_LE(snaps.size(), 20u);
    EXPECT_FALSE(snaps.back().mobs.empty());
    EXPECT_EQ(snaps.back().npcs.size(), 2u);
    EXPECT_GT(snaps.back().tick, snaps.front().tick);
}

TEST_F(ZoneWorldTest, answersProgressionInventoryAndWhoisRequests) {
    std::vector<ProgressionEvent> progs;
    std::vector<InventoryState> invs;
    std::vector<ZoneWhois> whois;
    // The listeners are in place before the requests go out, so no answer can slip past them.
    auto s1 = controller->progressions().listen([&](const ProgressionEvent& e) { progs.push_back(e); });
    auto s2 = controller->inventories().listen([&](const InventoryState& e) { invs.push_back(e); });
    auto s3 = controller->whoisEvents().listen([&](const ZoneWhois& e) { whois.push_back(e); });
    // The whois asks about the session's own sid, which is why the expected account is the one
    // SetUp connected with.
    const auto sid = std::get<ZoneSessionConnected>(controller->stateValue()).sid;
    controller->client()->sendProgRequest();
    controller->client()->sendInvRequest();
    controller->client()->sendWhois(sid);
    ASSERT_TRUE(peer.waitFor([&] { return !progs.empty() && !invs.empty() && !whois.empty(); }));
    EXPECT_EQ(progs.front().level, 1);
    EXPECT_EQ(invs.front().hpPotions, 3);
    EXPECT_EQ(whois.front().userId, QString("acc1")) << "the account of the enter ticket";
}

TEST_F(ZoneWorldTest, attacksAndSkillsAreResolvedByTheServer) {
    std::vector<SkillResEvent> results;
    std::vector<EntityAction> events;
    auto s1 = controller->skillResults().listen([&](const SkillResEvent& e) { results.push_back(e); });
    auto s2 = controller->events().listen([&](const EntityAction& e) { events.push_back(e); });
    controller->client()->sendSkill("skill_nova");
    controller->client()->sendAttack();
    ASSERT_TRUE(peer.waitFor([&] { return !results.empty(); }));
    // The comparison covers the whole event: the skill id, the success flag and the reason.
    EXPECT_EQ(results.front(), (SkillResEvent{"skill_nova", true, "ok"}));
    EXPECT_EQ(controller->client()->pendingCount(), 0u);  // both acknowledged
}

TEST_F(ZoneWorldTest, theWelcomeCarriesTheNumbersTheWorldPlaysBy) {
    const auto& connected = std::get<ZoneSessionConnected>(controller->stateValue());
    EXPECT_EQ(connected.tuning.attackRangeCm, 250) << "a hunter reaches the monsters that reach it";
    EXPECT_EQ(connected.tuning.walkSpeed, 300);
    EXPECT_EQ(connected.tuning.runSpeed, 390);
    EXPECT_EQ(connected.tuning.xpCurveBase, 2000);
    EXPECT_EQ(connected.tuning.maxHpBase, 300);
    EXPECT_FALSE(connected.tuning.separationPx) << "left to the client";
    EXPECT_FALSE(connected.tuning.atkPerPoint);
}

TEST_F(ZoneWorldTest, eachPotionStartsItsEffectAndOnlyTheCritPotionStacks) {
    // One row per potion. The member pointer lets a single loop read a different counter of
    // EntityState for each. One potion is worth 900 ticks, so 900 after two means the second did
    // not add to the first, while 1800 means both counted.
    struct Case {
        const char* potion;
        int EntityState::*ticks;
        int afterTwo;  // ticks left right after two in a row, give or take a step
    };
    const Case cases[] = {
        {"potion_run", &EntityState::runPotionTicks, 900},
        {"potion_atkspeed", &EntityState::aspdPotionTicks, 900},
        {"potion_crit", &EntityState::critPotionTicks, 1800},
    };
    std::optional<Snapshot> last;
    auto sub = controller->snapshots().listen([&](const Snapshot& s) { last = s; });
    for (const Case& c : cases) {
        controller->client()->sendUseItem(c.potion);
        controller->client()->sendUseItem(c.potion);
        ASSERT_TRUE(peer.waitFor([&] {
            int heard = 0;
            // The peer's record still holds the lines of earlier potions, so the count is narrowed
            // to lines ending in this potion's name. Each match adds 1, and the wait ends at
            // exactly two.
            for (const auto& r : peer.receivedOfKind(QStringLiteral("USEITEM"))) heard += r.line.endsWith(c.potion);
            return heard == 2;
        }));
        // Dropping the last snapshot makes the wait below depend on one heard after both uses
        // reached the peer. The clock then moves by one world step to bring it about.
        last.reset();
        clock.advance(zonepeer::ZoneWorld::kStepMs);
        ASSERT_TRUE(peer.waitFor([&] { return last.has_value(); })) << c.potion;
        // Member access binds tighter than the member pointer operator, so this reads the counter
        // named by c.ticks from last->self. With a tolerance of 8, a run potion passes between 892
        // and 908, and a stacked 1800 would fail.
        EXPECT_NEAR(last->self.*c.ticks, c.afterTwo, 8) << c.potion;
    }
    // Both of each were drunk; the third use of any finds none.
    std::vector<InventoryState> invs;
    auto s2 = controller->inventories().listen([&](const InventoryState& e) { invs.push_back(e); });
    controller->client()->sendInvRequest();
    ASSERT_TRUE(peer.waitFor([&] { return !invs.empty(); }));
    // One sum stands for three checks: as counts do not go below zero, a total of 0 means that
    // each kind is used up.
    EXPECT_EQ(invs.back().runPotions + invs.back().aspdPotions + invs.back().critPotions, 0);
}

TEST_F(ZoneWorldTest, aCrateOpensUntilNoneIsLeftAndAnUnknownOneIsRefused) {
    std::vector<BoxOpenEvent> results;
    auto sub = controller->boxOpenResults().listen([&](const BoxOpenEvent& e) { results.push_back(e); });
    const QString crate = QStringLiteral("container_recovered_supply");
    struct Case {
        QString id;
        bool ok;
        const char* reason;
    };
    // The rows depend on their order. The first two use up the crates, so the third, with the same
    // id, is refused.
    const Case cases[] = {
        {crate, true, "ok"},
        {crate, true, "ok"},
        {crate, false, "need_container"},  // the starter stock holds two
        {QStringLiteral("container_mystery"), false, "unknown_container"},
    };
    for (const Case& c : cases) {
        const int seq = controller->client()->sendOpenBox(c.id);
        // Answers are matched by sequence number. The id would not do, because three rows share it
        // and the previous row's result is still at the back of the list.
        ASSERT_TRUE(peer.waitFor([&] { return !results.empty() && results.back().seq == seq; })) << c.reason;
        EXPECT_EQ(results.back().ok, c.ok) << c.reason;
        EXPECT_EQ(results.back().reason, QString::fromLatin1(c.reason));
        EXPECT_EQ(results.back().items.size(), c.ok ? 2 : 0) << c.reason;
    }
}

TEST(ZoneWorldLifetime, aWorldGoneBeforeItsPeerLeavesNoHandlerBehindAndANewOneServes) {
    base::ManualClock clock;
    zonepeer::ZoneTestPeer peer{clock};
    ASSERT_TRUE(peer.start());
    // Held by pointer so that it can be destroyed in the middle of the test while the peer lives
    // on.
    auto world = std::make_unique<zonepeer::ZoneWorld>(peer, clock, 7);
    world->start();
    auto first = std::make_unique<ZoneSessionController>(clock, clock);
    auto connected = zonetest::start(first->connect(
        ZoneConnectRequest{"acc1", "c1", "Ann", "n", peer.udpAddr(), 0, 0, 0, "virnak_2km"}));
    ASSERT_TRUE(peer.waitFor([&] { return connected->has_value(); }));
    ASSERT_TRUE(**connected);

    // The world goes first: a command and a leave for its hunter then reach nobody.
    world.reset();
    first->client()->sendProgRequest();
    first.reset();
    // Time and a settle let the command and the leave go out, and the poll makes the peer take
    // them in while no world is attached. The replacement starts after that.
    clock.advance(1000);
    zonetest::settle(5);
    peer.poll();

    auto replacement = std::make_unique<zonepeer::ZoneWorld>(peer, clock, 8);
    replacement->start();

    std::vector<ProgressionEvent> progs;
    auto second = std::make_unique<ZoneSessionController>(clock, clock);
    // No progression is requested in this half of the test, so the listener has to exist before
    // the connect: the event it waits for comes with joining.
    auto listening = second->progressions().listen([&](const ProgressionEvent& e) { progs.push_back(e); });
    auto joined = zonetest::start(second->connect(
        ZoneConnectRequest{"acc2", "c2", "Bo", "n", peer.udpAddr(), 0, 0, 0, "virnak_2km"}));
    ASSERT_TRUE(peer.waitFor([&] { return joined->has_value(); }));
    ASSERT_TRUE(**joined);
    ASSERT_TRUE(peer.waitFor([&] { return !progs.empty(); })) << "the new world took the new hunter in";
    // Exactly one hunter shows that the new world holds the one who just joined and did not
    // inherit the first.
    EXPECT_EQ(replacement->hunters().size(), 1u);
    second.reset();
    clock.advance(1000);
    zonetest::settle(5);
}

TEST(ZoneServerProgram, runsOnLoopbackAndStopsOnSigterm) {
    QProcess server;
    // Port 0 lets the system pick a free port, so parallel runs do not collide. The real number is
    // read back from the server's output.
    server.start(ZONE_SERVER_BIN, {"--port", "0", "--seed", "3"});
    ASSERT_TRUE(server.waitForStarted());
    QString output;
    const QRegularExpression listening("listening on 127\\.0\\.0\\.1:(\\d+)");
    ASSERT_TRUE(zonetest::pumpUntil(
        [&] {
            server.waitForReadyRead(10);
            // Output can arrive in pieces, so it is gathered and the whole text is matched again
            // each time. The same string is searched for later messages at the end.
            output += QString::fromUtf8(server.readAllStandardOutput());
            return listening.match(output).hasMatch();
        },
        10000));
    const int port = listening.match(output).captured(1).toInt();

    base::ManualClock clock;
    V5ZoneClient client("127.0.0.1", port, clock, clock);
    auto hello =
        zonetest::start(client.connect(HelloRequest{"a", "c9", "n", 0, "Tester", "virnak_2km", 0, 0}));
    ASSERT_TRUE(zonetest::pumpUntil([&] { return hello->has_value(); }));
    EXPECT_TRUE((*hello)->ok);
    auto closed = zonetest::startVoid(client.close(false));

    server.terminate();  // SIGTERM
    ASSERT_TRUE(server.waitForFinished(5000));
    // A process killed by the signal itself would be reported as a crash exit. A normal exit with
    // code 0 means the server handled the signal and returned.
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.exitCode(), 0);
    output += QString::fromUtf8(server.readAllStandardOutput());
    EXPECT_TRUE(output.contains("[zone_server] Tester joined"));
    EXPECT_TRUE(output.contains("[zone_server] stopping"));
}

TEST(ZoneServerProgram, refusesANonLoopbackAddress) {
    QProcess server;
    server.start(ZONE_SERVER_BIN, {"--host", "0.0.0.0", "--port", "0"});
    // The server has to end by itself: one that accepted the address and kept running would fail
    // this wait.
    ASSERT_TRUE(server.waitForFinished(5000));
    EXPECT_EQ(server.exitCode(), 2);
}

}  // namespace

namespace {

/// A crowded world for local play and the benches: scripted players walk about near the spawn.
TEST(ZoneWorldWanderers, walkAboutInTheHuntersViewUpToNinetyNinePlayers) {
    base::ManualClock clock;
    zonepeer::ZoneTestPeer peer{clock};
    ASSERT_TRUE(peer.start());
    zonepeer::ZoneWorldLayout layout;
    layout.monsterCount = 0;
    // More wanderers than a snapshot can carry, so the limit of 99 is really reached: at least 21
    // of the 120 are left out.
    layout.wandererCount = 120;
    layout.wandererSpread = 1200;
    zonepeer::ZoneWorld world{peer, clock, 7, layout};
    world.start();
    auto controller = std::make_unique<ZoneSessionController>(clock, clock);
    auto connected = zonetest::start(
        controller->connect(ZoneConnectRequest{"acc1", "c1", "Big Bob", "n", peer.udpAddr(), 0, 0, 0, "virnak_2km"}));
    ASSERT_TRUE(peer.waitFor([&] { return connected->has_value(); }));
    ASSERT_TRUE(**connected);

    std::vector<Snapshot> snaps;
    auto sub = controller->snapshots().listen([&](const Snapshot& s) { snaps.push_back(s); });
    // Stops at ten snapshots, or after 200 steps of 60 ms, which is 12 simulated seconds.
    for (int i = 0; i < 200 && snaps.size() < 10; ++i) {
        clock.advance(60);
        peer.poll();
        zonetest::settle(1);
    }
    ASSERT_GE(snaps.size(), 2u);
    const Snapshot& first = snaps.front();
    const Snapshot& last = snaps.back();
    EXPECT_EQ(last.players.size(), 99u) << "a snapshot carries at most 99 other players";
    EXPECT_TRUE(last.mobs.empty());
    int moved = 0;
    for (const auto& [sid, state] : last.players) {
        // With more players than places, someone in the last snapshot may be missing from the
        // first. The lookup then gives null and that player does not count as moved.
        const EntityState* before = first.players.get(sid);
        if (before && before->position != state.position) ++moved;
        // The spread is a limit per axis, so the allowed area is a square around the spawn. With
        // 1200 an offset of up to 1201 passes, the extra unit being slack.
        EXPECT_LE(std::abs(state.position.x() - layout.spawn.x()), layout.wandererSpread + 1);
        EXPECT_LE(std::abs(state.position.y() - layout.spawn.y()), layout.wandererSpread + 1);
    }
    EXPECT_GT(moved, 50) << "they walk";
    controller.reset();
    clock.advance(1000);
    zonetest::settle(5);
}

}  // namespace
