// The zone peer's world between several players: how it reads the clients' lines field by field, the
// account ids it hands out, parties that members leave, a whole trade, sessions that fall silent, the
// look of other players, stocks kept across sessions, and where its monsters live.
#include <gtest/gtest.h>

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <memory>
#include <vector>

#include "base/manual_clock.h"
#include "monster_sites.h"
#include "state/zone_session_controller.h"
#include "world/pathfinding/poi_tables.h"
#include "zone_test_peer.h"
#include "zone_test_support.h"
#include "zone_world.h"

namespace {

using namespace zone;

// An empty field carries meaning: "PSETPARTY  0" has an empty party id between its two spaces, and
// merging the spaces would make "0" the id. A trailing line end is cut off, and an empty line has
// no fields at all.
TEST(ZonePeerLineFields, splitsAtEverySpaceAndKeepsEmptyFields) {
    const struct {
        QByteArray line;
        QStringList fields;
    } cases[] = {
        {"PSETPARTY  0", {"PSETPARTY", "", "0"}},
        {"PSETPARTY p-1 1", {"PSETPARTY", "p-1", "1"}},
        {"HELLO c1 acc1 n0 1 Big_Bob 2 virnak_2km 10 -20",
         {"HELLO", "c1", "acc1", "n0", "1", "Big_Bob", "2", "virnak_2km", "10", "-20"}},
        {"CHAT hi  there", {"CHAT", "hi", "", "there"}},
        {"QUEST 7 q1 2", {"QUEST", "7", "q1", "2"}},
        {"INVREQ", {"INVREQ"}},
        {"BYE\n", {"BYE"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(zonepeer::lineFields(c.line), c.fields) << c.line.toStdString();
}

/// One player's session against the world, with what it heard.
struct Player {
    // Null until join creates it; a later join replaces it with a new controller.
    std::unique_ptr<ZoneSessionController> session;
    std::int64_t sid = 0;
    std::vector<ZonePartyEvent> party;
    std::vector<ZoneTradeEvent> trade;
    std::vector<InventoryState> inventories;
    std::vector<ZoneWhois> whois;
    std::vector<ZoneChatEvent> chat;
    // Holds just the newest snapshot, so a test sees who is in view now and not who was once
    // there.
    std::optional<Snapshot> lastSnapshot;
    // The listeners write into this object by reference, so a Player must stay where it is while
    // they exist. Declared last, the subscriptions are also destroyed first, before the lists they
    // fill.
    std::vector<base::Subscription> subscriptions;

    // Valid during a live session only, since the controller has no client before the connect or
    // after the end.
    V5ZoneClient& client() const { return *session->client(); }
    template <typename T>
    std::vector<T> tradeOf() const {
        // Copies the matching events in the order they arrived, so back() is the newest. The
        // vector is a temporary for the caller: keep a copy of an element, not a reference.
        std::vector<T> out;
        for (const auto& e : trade)
            if (const T* t = std::get_if<T>(&e)) out.push_back(*t);
        return out;
    }
    // Searches from the newest event backwards and gives nothing if no list has come. Other party
    // events are skipped, so the last list is still returned after the party was disbanded.
    std::optional<PartyMembersReceived> lastMembers() const {
        for (auto it = party.rbegin(); it != party.rend(); ++it)
            if (const auto* m = std::get_if<PartyMembersReceived>(&*it)) return *m;
        return std::nullopt;
    }
};

/// Two players (and more when a case asks) in the world of local play, everything on one manual clock.
class ZoneWorldPlayers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.start());
        // layout() is called here and not in a constructor, so the override of a derived fixture
        // takes effect.
        world = std::make_unique<zonepeer::ZoneWorld>(peer, clock, 7, layout());
        world->start();
        join(a, "acc-a", "c-a", "Ann", 0);
        join(b, "acc-b", "c-b", "Bo Ra", 1);
    }
    void TearDown() override {
        // The sessions end first, while world, peer and clock are still there to take the
        // farewells that the advance below lets finish.
        a.session.reset();
        b.session.reset();
        clock.advance(1000);
        zonetest::settle(5);
    }
    // No monsters here, so nothing but the players' own actions changes their health and stocks.
    virtual zonepeer::ZoneWorldLayout layout() const {
        zonepeer::ZoneWorldLayout l;
        l.monsterCount = 0;
        return l;
    }

    // Connects one player and returns once its sid is known. A failed ASSERT in here leaves just
    // this function and marks the test as failed; the caller goes on.
    void join(Player& p, const QString& account, const QString& character, const QString& name,
              int appearance) {
        p.session = std::make_unique<ZoneSessionController>(clock, clock);
        ZoneSessionController& s = *p.session;
        // Every listener is set up before the connect, so that whatever the world sends right
        // behind the welcome is recorded too.
        p.subscriptions.push_back(
            s.partyEvents().listen([&p](const ZonePartyEvent& e) { p.party.push_back(e); }));
        p.subscriptions.push_back(
            s.tradeEvents().listen([&p](const ZoneTradeEvent& e) { p.trade.push_back(e); }));
        p.subscriptions.push_back(
            s.inventories().listen([&p](const InventoryState& e) { p.inventories.push_back(e); }));
        p.subscriptions.push_back(s.whoisEvents().listen([&p](const ZoneWhois& e) { p.whois.push_back(e); }));
        p.subscriptions.push_back(
            s.chatEvents().listen([&p](const ZoneChatEvent& e) { p.chat.push_back(e); }));
        p.subscriptions.push_back(s.snapshots().listen([&p](const Snapshot& e) { p.lastSnapshot = e; }));
        auto connected = zonetest::start(s.connect(ZoneConnectRequest{
            account, character, name, "n0", peer.udpAddr(), appearance, 0, 0, "virnak_2km"}));
        ASSERT_TRUE(peer.waitFor([&] { return connected->has_value(); }));
        ASSERT_TRUE(**connected);
        // Later commands address a player by this number, and it changes with a new session, so
        // join stores it each time.
        p.sid = std::get<ZoneSessionConnected>(s.stateValue()).sid;
    }

    /// Runs the world in 60 ms steps until `done` (at most `zoneMs` of its time).
    bool run(const std::function<bool()>& done, std::int64_t zoneMs = 3000) {
        for (std::int64_t t = 0; t <= zoneMs; t += 60) {
            // Each round lets the peer read, gives the datagrams 2 ms of real time, tests the
            // condition and only then moves the clock. A condition that already holds therefore
            // costs no zone time. With the default of 3000 there are 51 rounds, from t = 0 to t =
            // 3000.
            peer.poll();
            zonetest::settle(2);
            if (done()) return true;
            clock.advance(60);
        }
        return done();
    }

    /// A client that says HELLO from a raw socket and then nothing: a program that was killed.
    std::unique_ptr<QUdpSocket> silentClient(const QByteArray& hello) {
        auto socket = std::make_unique<QUdpSocket>();
        EXPECT_TRUE(socket->bind(QHostAddress::LocalHost, 0));
        socket->writeDatagram(hello, QHostAddress::LocalHost, peer.port());
        // The answer to the HELLO is waited for but left unread in the socket. Once it is pending,
        // the peer has handled the HELLO.
        EXPECT_TRUE(peer.waitFor([&] { return socket->hasPendingDatagrams(); }));
        return socket;
    }

    // The order matters for destruction, which runs backwards: players first, then the world, then
    // the peer and the clock the world is built on.
    base::ManualClock clock;
    zonepeer::ZoneTestPeer peer{clock};
    std::unique_ptr<zonepeer::ZoneWorld> world;
    Player a, b;
};

TEST_F(ZoneWorldPlayers, whoisChatAndDirectBubblesCarryTheGameServerAccountOfTheEnterTicket) {
    a.client().sendWhois(b.sid);
    a.client().sendWhois(9999);
    // Asking for an unknown sid is answered too, with an empty account, so two replies are
    // expected.
    ASSERT_TRUE(run([&] { return a.whois.size() == 2; }));
    EXPECT_EQ(a.whois[0], (ZoneWhois{b.sid, "acc-b"}));
    EXPECT_EQ(a.whois[1], (ZoneWhois{9999, ""})) << "a session not in the zone has no account";

    b.client().sendChat("hello  there");
    a.client().sendDmBubble("acc-b", "psst");
    // Both players hear both lines: the sender gets its own chat line and its own bubble back.
    // That is why each list reaches two, with the bubble at index 1.
    ASSERT_TRUE(run([&] { return a.chat.size() == 2 && b.chat.size() == 2; }));
    EXPECT_EQ(a.chat[0].userId, "acc-b");
    EXPECT_EQ(a.chat[0].name, "Bo Ra");
    EXPECT_EQ(a.chat[0].message(), "hello there");
    EXPECT_EQ(b.chat[1].userId, "acc-a") << "the bubble of a direct message reaches its addressee";
    EXPECT_EQ(b.chat[1].message(), "psst");
}

TEST_F(ZoneWorldPlayers, leavingAndKickingTellTheMembersWhoStay) {
    Player c;
    join(c, "acc-c", "c-c", "Cy", 0);
    // The flag marks the leader: Ann opens the party with true, the others join it with false.
    a.client().sendSetParty("p-1", true);
    b.client().sendSetParty("p-1", false);
    c.client().sendSetParty("p-1", false);
    ASSERT_TRUE(run([&] { return a.lastMembers() && a.lastMembers()->members.size() == 3; }));
    // Members are listed in the order they joined, so index 1 is Bo.
    const PartyMemberStat bo = a.lastMembers()->members[1];
    EXPECT_EQ(bo.accountId, "acc-b");
    EXPECT_EQ(bo.name, "Bo Ra");

    // Bo leaves: "PSETPARTY", two spaces and "0". The others see two members; nobody joins a party "0".
    b.client().sendSetParty("", false);
    ASSERT_TRUE(
        run([&] { return a.lastMembers()->members.size() == 2 && c.lastMembers()->members.size() == 2; }));
    EXPECT_EQ(a.lastMembers()->partyId, "p-1");
    EXPECT_EQ(b.lastMembers()->members.size(), 3u) << "the leaver hears nothing more of the party";

    // Ann kicks Cy: Cy's party is disbanded, Ann's list holds only her.
    a.client().sendPartyKick(c.sid);
    // The disband notice must be the last thing Cy heard, so a member list sent to him after the
    // kick would keep this from holding.
    ASSERT_TRUE(run([&] {
        return !c.party.empty() && std::holds_alternative<PartyDisbanded>(c.party.back()) &&
               a.lastMembers()->members.size() == 1;
    }));
    EXPECT_EQ(std::get<PartyDisbanded>(c.party.back()).partyId, "p-1");
    EXPECT_TRUE(a.lastMembers()->members[0].leader);
    // Cy is local to this test and unknown to TearDown, so his session is ended here; the clock
    // advance in TearDown then covers his farewell too.
    c.session.reset();
}

TEST_F(ZoneWorldPlayers, theLeaderLeavingHandsThePartyToTheMemberWhoStays) {
    a.client().sendSetParty("p-2", true);
    b.client().sendSetParty("p-2", false);
    ASSERT_TRUE(run([&] { return b.lastMembers() && b.lastMembers()->members.size() == 2; }));
    // An empty party id means leaving.
    a.client().sendSetParty("", false);
    ASSERT_TRUE(run([&] { return b.lastMembers()->members.size() == 1; }));
    // Bo joined without the leader flag, so the role must have passed to him when Ann left;
    // otherwise the party would have no leader.
    EXPECT_EQ(b.lastMembers()->members[0].id, b.sid);
    EXPECT_TRUE(b.lastMembers()->members[0].leader);
}

TEST_F(ZoneWorldPlayers, aTradeCarriesOffersBothWaysAndMovesExactlyWhatWasConfirmed) {
    // The first inventory shows that the world has given each player a stock: three health potions
    // apiece, the number the sums further down start from.
    ASSERT_TRUE(run([&] { return !a.inventories.empty() && !b.inventories.empty(); }));
    a.client().sendTradeRequest(b.sid);
    ASSERT_TRUE(run([&] { return !b.tradeOf<TradeRequestReceived>().empty(); }));
    EXPECT_EQ(b.tradeOf<TradeRequestReceived>()[0].request, (TradeRequest{a.sid, "Ann"}));
    b.client().sendTradeAccept(a.sid);
    ASSERT_TRUE(run([&] { return !a.tradeOf<TradeOpened>().empty() && !b.tradeOf<TradeOpened>().empty(); }));
    EXPECT_EQ(a.tradeOf<TradeOpened>()[0].peerName, "Bo Ra");
    // Both sides must name the same trade, or their offers would belong to different ones.
    EXPECT_EQ(a.tradeOf<TradeOpened>()[0].tradeId, b.tradeOf<TradeOpened>()[0].tradeId);

    // Ann offers two potions; Bo's offers of more potions than he holds and of his equipped weapon are
    // refused, then he offers one potion.
    a.client().sendTradeSetPotion("potion_hp", 2);
    b.client().sendTradeSetPotion("potion_hp", 5);
    b.client().sendTradeSetGear("s1_weapon", 1);
    // Waits for both refusals before the valid offer goes out, so the codes can be checked by
    // position.
    ASSERT_TRUE(run([&] { return b.tradeOf<TradeErrorReceived>().size() == 2; }));
    EXPECT_EQ(b.tradeOf<TradeErrorReceived>()[0].code, "qty") << "more potions than held";
    EXPECT_EQ(b.tradeOf<TradeErrorReceived>()[1].code, "qty") << "the equipped weapon stays";
    b.client().sendTradeSetPotion("potion_hp", 1);
    // Bo's own count of 1 proves that the refused offer of 5 left nothing behind and the valid one
    // counted.
    ASSERT_TRUE(run([&] {
        return !b.tradeOf<TradeUpdated>().empty() &&
               b.tradeOf<TradeUpdated>().back().own.potions.count("potion_hp") == 1;
    }));
    const TradeUpdated seenByAnn = a.tradeOf<TradeUpdated>().back();
    EXPECT_EQ(seenByAnn.own.potions.count("potion_hp"), 2);
    EXPECT_EQ(seenByAnn.peer.potions.count("potion_hp"), 1) << "each offer is echoed to both sides";

    // Ann confirms; Bo changes his offer, which withdraws Ann's confirmation; both confirm again.
    a.client().sendTradeReady(true);
    // Bo has to see Ann's confirmation before he changes his offer; otherwise the change could
    // arrive first and there would be nothing to withdraw.
    ASSERT_TRUE(run([&] { return b.tradeOf<TradeUpdated>().back().peer.ready; }));
    // The amount replaces the earlier offer and is not added to it: 1 becomes 3, which is
    // everything Bo holds.
    b.client().sendTradeSetPotion("potion_hp", 3);
    ASSERT_TRUE(run([&] { return a.tradeOf<TradeUpdated>().back().peer.potions.count("potion_hp") == 3; }));
    EXPECT_FALSE(a.tradeOf<TradeUpdated>().back().own.ready);
    // The trade is carried out once both sides have confirmed the same offers, so neither
    // confirmation alone brings a result.
    a.client().sendTradeReady(true);
    b.client().sendTradeReady(true);
    ASSERT_TRUE(run([&] { return !a.tradeOf<TradeResult>().empty() && !b.tradeOf<TradeResult>().empty(); }));
    EXPECT_EQ(a.tradeOf<TradeResult>()[0], (TradeResult{true, "done"}));
    EXPECT_EQ(b.tradeOf<TradeResult>()[0], (TradeResult{true, "done"}));
    ASSERT_TRUE(run([&] {
        return a.inventories.back().hpPotions == 4 && b.inventories.back().hpPotions == 2;
    })) << "Ann: 3 - 2 + 3; Bo: 3 - 3 + 2";
    // Read from the world itself and not from what the clients heard: 4 + 2 is the same 6 as the 3
    // + 3 at the start.
    EXPECT_EQ(world->stockOf("c-a")->hpPotions + world->stockOf("c-b")->hpPotions, 6)
        << "nothing made, nothing lost";
}

TEST_F(ZoneWorldPlayers, aCancelHalfWayAndTheNamedRefusalsMoveNothing) {
    const struct {
        const char* what;
        std::function<void()> act;
        const char* code;
    } refusals[] = {
        {"an unknown player", [&] { a.client().sendTradeRequest(777); }, "offline"},
        {"oneself", [&] { a.client().sendTradeRequest(a.sid); }, "self"},
        {"an accept without a request", [&] { a.client().sendTradeAccept(b.sid); }, "expired"},
    };
    for (const auto& r : refusals) {
        // Emptied for each row, because an error left from the row before would end the wait at
        // once with the wrong code.
        a.trade.clear();
        r.act();
        ASSERT_TRUE(run([&] { return !a.tradeOf<TradeErrorReceived>().empty(); })) << r.what;
        EXPECT_EQ(a.tradeOf<TradeErrorReceived>()[0].code, r.code) << r.what;
    }

    a.client().sendTradeRequest(b.sid);
    ASSERT_TRUE(run([&] { return !b.tradeOf<TradeRequestReceived>().empty(); }));
    // A refusal reaches the asker as a trade error with the code "declined", not as a trade
    // result, because no trade was open yet.
    b.client().sendTradeDecline(a.sid);
    ASSERT_TRUE(run([&] {
        return !a.tradeOf<TradeErrorReceived>().empty() &&
               a.tradeOf<TradeErrorReceived>().back().code == "declined";
    }));

    a.client().sendTradeRequest(b.sid);
    // Bo's list is not cleared, so the second request makes two. It also shows that a declined
    // player may ask again.
    ASSERT_TRUE(run([&] { return b.tradeOf<TradeRequestReceived>().size() == 2; }));
    b.client().sendTradeAccept(a.sid);
    ASSERT_TRUE(run([&] { return !a.tradeOf<TradeOpened>().empty(); }));
    // Ann offers all three of her potions and confirms, which leaves Bo's confirmation as the last
    // step. A cancel at this point must still leave both stocks at 3.
    a.client().sendTradeSetPotion("potion_hp", 3);
    a.client().sendTradeReady(true);
    ASSERT_TRUE(run(
        [&] { return !b.tradeOf<TradeUpdated>().empty() && b.tradeOf<TradeUpdated>().back().peer.ready; }));
    b.client().sendTradeCancel();
    ASSERT_TRUE(run([&] { return !a.tradeOf<TradeResult>().empty() && !b.tradeOf<TradeResult>().empty(); }));
    EXPECT_EQ(a.tradeOf<TradeResult>()[0], (TradeResult{false, "cancelled"}));
    EXPECT_EQ(world->stockOf("c-a")->hpPotions, 3);
    EXPECT_EQ(world->stockOf("c-b")->hpPotions, 3);
}

TEST_F(ZoneWorldPlayers, aSilentSessionIsDroppedAndItsTradePartyAndBodyGoWithIt) {
    auto killed = silentClient("HELLO c-k acc-k n0 1 Kay 2 virnak_2km 0 0");
    // Kay joined last, so she is at the end of the list. Her sid is taken from the world because
    // her welcome is never read.
    const std::int64_t kaySid = world->hunters().back().sid;
    // Kay's party and trade are made from the raw socket as the client would.
    const auto say = [&](const QByteArray& line) {
        killed->writeDatagram(line, QHostAddress::LocalHost, peer.port());
    };
    // Kay opens the party as its leader, so her loss also tests a party without its head.
    say("PSETPARTY p-3 1");
    a.client().sendSetParty("p-3", false);
    say(QByteArray("TREQ ") + QByteArray::number(a.sid));
    ASSERT_TRUE(run([&] { return !a.tradeOf<TradeRequestReceived>().empty(); }));
    a.client().sendTradeAccept(kaySid);
    ASSERT_TRUE(run([&] {
        return !a.tradeOf<TradeOpened>().empty() && a.lastMembers() && a.lastMembers()->members.size() == 2;
    }));
    // Kay must have been visible once, or the later check that she is gone would prove nothing.
    ASSERT_TRUE(run([&] { return a.lastSnapshot && a.lastSnapshot->players.get(kaySid) != nullptr; }));

    // Kay says nothing more; Ann and Bo keep their keep-alive. Within the time-out everything of Kay goes.
    ASSERT_TRUE(run([&] { return !a.tradeOf<TradeResult>().empty(); },
                    zonepeer::ZoneTestPeer::kSilenceTimeoutMs + 1000));
    EXPECT_EQ(a.tradeOf<TradeResult>()[0], (TradeResult{false, "partner_left"}));
    // The trade result came first, so the party list and the snapshot are each given their own
    // wait.
    ASSERT_TRUE(run([&] { return a.lastMembers()->members.size() == 1; }));
    ASSERT_TRUE(run([&] { return a.lastSnapshot->players.get(kaySid) == nullptr; }));
    EXPECT_EQ(world->hunters().size(), 2u);
    EXPECT_EQ(peer.clients().size(), 2u) << "the players who keep talking stay";
}

TEST_F(ZoneWorldPlayers, otherPlayersAreSeenWithTheAppearanceTheirHelloCarried) {
    // get gives null for a player not in the snapshot, so the wait lasts until each side has seen
    // the other; the checks below can then follow the pointers.
    ASSERT_TRUE(run([&] {
        return a.lastSnapshot && a.lastSnapshot->players.get(b.sid) && b.lastSnapshot &&
               b.lastSnapshot->players.get(a.sid);
    }));
    EXPECT_EQ(a.lastSnapshot->players.get(b.sid)->appearance, 1) << "Bo chose the female look";
    EXPECT_EQ(b.lastSnapshot->players.get(a.sid)->appearance, 0);
}

TEST_F(ZoneWorldPlayers, aCharacterComesBackWithTheStockItLeftWith) {
    ASSERT_TRUE(run([&] { return !a.inventories.empty(); }));
    EXPECT_EQ(a.inventories.back().hpPotions, 3);
    // Using one potion brings the stock to 2, which differs from the starter amount of 3 and so
    // tells a kept stock from a fresh one.
    a.client().sendUseItem("potion_hp");
    ASSERT_TRUE(run([&] { return a.inventories.back().hpPotions == 2; }));
    // Two rounds, to show that the stock survives more than one return; the failure text calls
    // them session 2 and session 3.
    for (int session = 0; session < 2; ++session) {
        auto closed = zonetest::startVoid(a.session->disconnect());
        ASSERT_TRUE(run([&] { return *closed; }));
        // Ann must be out of the world before she joins again; otherwise the new login would meet
        // the old session of the same character.
        ASSERT_TRUE(run([&] { return world->hunters().size() == 1; }));
        // With the old entries and listeners gone, the next inventory can come from the new
        // session only.
        a.inventories.clear();
        a.subscriptions.clear();
        join(a, "acc-a", "c-a", "Ann", 0);
        ASSERT_TRUE(run([&] { return !a.inventories.empty(); }));
        EXPECT_EQ(a.inventories.back().hpPotions, 2) << "no fresh starter stock on session " << session + 2;
    }
}

/// The world of local play with its monsters.
class ZoneWorldMonsters : public ZoneWorldPlayers {
protected:
    // The default layout keeps its own monster count, which the test below expects to give 40
    // sites.
    zonepeer::ZoneWorldLayout layout() const override { return {}; }
};

// The sites are checked first, then the monsters are left to move for 120000 ms of zone time. That
// is 2001 rounds of 60 ms, and at 2 ms of settling each the test needs at least 4 seconds of real
// time. The run is expected to return false: true would mean that a player dropped below 300
// health.
TEST_F(ZoneWorldMonsters, monstersLiveInTheHuntingZonesAtFittingLevelsAndLeaveTheSafeZoneAlone) {
    ASSERT_EQ(world->monsterSites().size(), 40u);
    for (const auto& site : world->monsterSites()) {
        EXPECT_FALSE(zonepeer::inSafeZone(site.home)) << site.id;
        // The bounds are inclusive, so a home on the edge of a zone counts as inside, and one
        // matching zone is enough.
        const bool inHuntingZone =
            std::any_of(std::begin(nav::kSubZoneRows), std::end(nav::kSubZoneRows), [&](const auto& z) {
                return site.home.x() >= z.minX && site.home.x() <= z.maxX && site.home.y() >= z.minY &&
                       site.home.y() <= z.maxY;
            });
        EXPECT_TRUE(inHuntingZone) << site.id;
    }
    // The practice field beside the safe zone holds the weakest monsters; the far districts stronger ones.
    EXPECT_LE(world->monsterSites().front().level, 2);
    int strongest = 0;
    for (const auto& site : world->monsterSites()) strongest = std::max(strongest, site.level);
    EXPECT_GE(strongest, 6);

    // Two minutes at the spawn: no monster comes near, nobody is hurt.
    ASSERT_FALSE(run([&] { return world->hunters()[0].hp < 300 || world->hunters()[1].hp < 300; }, 120000));
    // Looks at the positions after the two minutes, not at the homes checked above, so a monster
    // that wandered in would be found.
    for (const auto& m : world->monsters()) EXPECT_FALSE(zonepeer::inSafeZone(m.position)) << m.id;
}

}  // namespace
