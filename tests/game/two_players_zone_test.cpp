// Two game objects, each through its own zone session, against the zone test peer on loopback: the
// party, trade, item, skill and quest requests go out through page-like callbacks and the peer's
// answers come back through the routed streams.
#include <QElapsedTimer>
#include <QThread>

#include "game_fixture.h"
#include "state/zone_session_controller.h"
#include "zone_test_peer.h"
#include "zone_world.h"

namespace {

// Both hunters enter at this point, which puts them next to each other from the start.
const QPointF kSharedSpawn(20, -1186);

/// One player: a session and a game wired the way the game page wires them.
struct Player {
    // Declared before the game so that it is destroyed after it: the game's callbacks hold a plain
    // pointer to this session.
    std::unique_ptr<zone::ZoneSessionController> session;
    std::unique_ptr<game::IsoHuntGame> game;
    std::int64_t sid = 0;
};

class TwoPlayersInAZone : public testing::Test {
protected:
    void SetUp() override {
        // Has to be set before join builds a game, since the games load their maps from this
        // folder.
        game::WorldAssets::setRoot(QStringLiteral(VIRNAK_ASSET_DIR));
        ASSERT_TRUE(peer.start());
        zonepeer::ZoneWorldLayout layout;
        layout.spawn = kSharedSpawn;
        layout.minCm = -9000;
        layout.maxCm = 9000;
        // The kill test places three of these beside the player, so fewer than three would make it
        // index past the end. Low HP and level keep the fights short.
        layout.monsterCount = 4;
        layout.monsterSpread = 1500;
        layout.monsterBaseHp = 10;
        layout.maxMonsterLevel = 1;
        world = std::make_unique<zonepeer::ZoneWorld>(peer, clock, 11, layout);
        world->start();
        // The joins run one after the other. While Bora joins, Aria's game already receives its
        // frames.
        join(a, QStringLiteral("Aria"));
        join(b, QStringLiteral("Bora"));
    }

    void TearDown() override {
        for (Player* p : {&a, &b}) {
            // The game goes first, because its callbacks reach the session through a plain
            // pointer.
            p->game.reset();
            p->session.reset();
        }
        // Moves the clock on and polls once more, so that work left over from the closed sessions
        // runs while the peer and the world still exist.
        clock.advance(1000);
        settle();
    }

    // Takes one player from nothing to a running game: build the session and the game, connect,
    // learn the sid, attach the streams, then wait for the first inventory. The ASSERT macros
    // leave just this function, so a failure here does not by itself stop SetUp.
    void join(Player& p, const QString& name) {
        p.session = std::make_unique<zone::ZoneSessionController>(clock, clock);
        zone::ZoneSessionController* session = p.session.get();
        // Looks the client up at every call instead of keeping it, because the session has none
        // before it is connected; the callbacks check for null for the same reason.
        auto client = [session] { return session->client(); };
        game::IsoHuntGameOptions options;
        options.onUsePotion = [client](const QString& id) {
            if (auto* c = client()) c->sendUseItem(id);
        };
        options.onQuest = [client](const QString& id, int npc, const QString& skill) {
            if (auto* c = client()) c->sendQuest(id, npc, skill);
        };
        // A coroutine without a co_await, so it finishes within the call. It sets the party before
        // sending the invitation that names the same id, for example "party-Aria".
        options.onPartyRequest = [client, name](std::int64_t sid) -> QCoro::Task<bool> {
            auto* c = client();
            if (!c) co_return false;
            const QString partyId = QStringLiteral("party-") + name;
            c->sendSetParty(partyId, true);
            c->sendPartyInvite(sid, partyId);
            co_return true;
        };
        // Joins under the id carried by the invitation and passes false, where the inviting side
        // passes true.
        options.onPartyAccept = [client](const zone::PartyInvite& invite) {
            if (auto* c = client()) c->sendSetParty(invite.partyId, false);
        };
        p.game = std::make_unique<game::IsoHuntGame>(
            game::IsoHuntGameEnv{clock, clock}, [] {}, [](bool, int, int, int) {},
            [client](int x, int y) {
                if (auto* c = client()) c->sendInput(x, y);
            },
            character::CharacterGender::female, name, std::move(options));
        game::IsoHuntGame& g = *p.game;
        // These callbacks are members of the game and not part of the options, so they can be set
        // only after it has been built.
        g.onSkillUse = [client](const QString& id) {
            if (auto* c = client()) c->sendSkill(id);
        };
        g.onTradeRequest = [client](std::int64_t sid) {
            if (auto* c = client()) c->sendTradeRequest(sid);
        };
        g.onTradeAccept = [client](std::int64_t sid) {
            if (auto* c = client()) c->sendTradeAccept(sid);
        };
        g.onTradeCancel = [client] {
            if (auto* c = client()) c->sendTradeCancel();
        };
        // The test of the cancelled trade compares the toast with its English text.
        g.language = l10n::Lang::En;

        bool done = false;
        bool ok = false;
        // The session and the request are parameters rather than captures: the lambda object is
        // gone at the end of the statement, while parameters live on in the coroutine. `o` is
        // written before `d`, so once `done` is true the result is final.
        [](zone::ZoneSessionController& c, zone::ZoneConnectRequest r, bool& d, bool& o) -> QCoro::Task<> {
            o = co_await c.connect(std::move(r));
            d = true;
        }(*session, zone::ZoneConnectRequest{"acc-" + name, "c-" + name, name, "n0nce", peer.udpAddr()}, done, ok);
        // Generous: the two games load their maps meanwhile, which takes seconds on a busy machine.
        ASSERT_TRUE(peer.waitFor([&] { return done; }));
        ASSERT_TRUE(ok);
        // Joins do not overlap, so the newest hunter in the world is the one that has just
        // connected.
        p.sid = world->hunters().back().sid;
        // Set before the streams are attached, so the game knows its own sid when the first record
        // arrives.
        g.selfSid.setValue(p.sid);
        g.attachSnapshotStream(session->snapshots());
        g.attachEventStream(session->events());
        g.attachProgStream(session->progressions());
        g.attachLvUpStream(session->lvUpPoints());
        g.attachPartyStream(session->partyEvents());
        g.attachTradeStream(session->tradeEvents());
        g.attachChatStream(session->chatEvents());
        g.attachWhoisStream(session->whoisEvents());
        g.attachInventoryStream(session->inventories(), session->drops(), session->enhanceResults(),
                                session->exchangeResults(), session->questResults(), session->boxOpenResults());
        g.attachSkillStreams(session->skillResults(), session->skillFx());
        g.attach();
        session->client()->sendInvRequest();  // as the page asks once the streams are attached
        ASSERT_TRUE(run(3000, [&] { return g.inventory.value().ready; })) << "the joining inventory arrives";
    }

    // Alternates between the peer and the Qt event loop three times, because a request and its
    // answer need more than one turn to cross the loopback socket.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            peer.poll();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
    }

    /// Frames of 16 ms for both games until `done` or `gameMs` have passed.
    bool run(int gameMs, const std::function<bool()>& done) {
        // Advances the clock, lets messages through and then updates both games, in this order, so
        // a frame sees what arrived just before it. `done` is checked after every frame; 2000 ms
        // are at most 125 frames.
        for (int t = 0; t < gameMs; t += 16) {
            clock.advance(16);
            settle();
            // During the first join the second player has no game yet, hence the check for null.
            for (Player* p : {&a, &b})
                if (p->game) p->game->update(0.016);
            if (done()) return true;
        }
        return done();
    }

    // Declared first because the peer is built from it. Destruction runs the other way round:
    // players, world, peer, and the clock last.
    base::ManualClock clock;
    zonepeer::ZoneTestPeer peer{clock};
    std::unique_ptr<zonepeer::ZoneWorld> world;
    Player a, b;
};

TEST_F(TwoPlayersInAZone, anInvitationIsShownAcceptedAndThePartyFormed) {
    // requestParty takes no argument and acts on the player selected here.
    a.game->selectRemotePc(b.sid, QStringLiteral("Bora"));
    a.game->requestParty();
    ASSERT_TRUE(run(2000, [&] { return b.game->pendingInvite.value().has_value(); })) << "Bora sees the invitation";
    EXPECT_EQ(b.game->pendingInvite.value()->inviterId, a.sid);
    EXPECT_EQ(b.game->pendingInvite.value()->partyId, QStringLiteral("party-Aria"));
    EXPECT_TRUE(a.game->sentInvite.value());
    b.game->acceptInvite();
    ASSERT_TRUE(run(2000, [&] { return a.game->isSidPartyMember(b.sid) && b.game->isSidPartyMember(a.sid); }));
    EXPECT_FALSE(a.game->sentInvite.value()) << "the invitee joined";
    EXPECT_EQ(a.game->accountIdForSid(b.sid), QStringLiteral("acc-Bora"))
        << "the account of her enter ticket";
}

TEST_F(TwoPlayersInAZone, aTradeIsOpenedAndCancelled) {
    a.game->selectRemotePc(b.sid, QStringLiteral("Bora"));
    a.game->requestTrade();
    ASSERT_TRUE(run(2000, [&] { return b.game->incomingTradeRequest.value().has_value(); }));
    b.game->acceptTradeRequest();
    ASSERT_TRUE(run(2000, [&] { return a.game->isTrading() && b.game->isTrading(); })) << "open for both";
    EXPECT_EQ(a.game->trade.value()->peerId, b.sid);
    // The pending request is cleared once the trade opens, so the two states do not overlap.
    EXPECT_FALSE(a.game->sentTradeRequestSid.value());
    a.game->cancelTrade();
    ASSERT_TRUE(run(2000, [&] { return !a.game->isTrading() && !b.game->isTrading(); }));
    EXPECT_EQ(b.game->tradeToast.value(), QStringLiteral("Trade was canceled"));
}

TEST_F(TwoPlayersInAZone, aPotionASkillAndAQuestGoOutAndComeBack) {
    game::IsoHuntGame& g = *a.game;
    ASSERT_EQ(g.potionCountOf(QStringLiteral("potion_hp")), 3);
    EXPECT_TRUE(g.usePotion(QStringLiteral("potion_hp")));
    // The count falls from 3 to 2 when the server's next inventory arrives, so the test has to
    // wait for it.
    EXPECT_TRUE(run(2000, [&] { return g.potionCountOf(QStringLiteral("potion_hp")) == 2; })) << "the next inventory";

    const QString skill = QStringLiteral("skill_scatter_burst");
    ASSERT_TRUE(g.inventory.value().learnedSkills.contains(skill));
    EXPECT_TRUE(g.useSkill(skill));
    // No frame has run since the first use, so this refusal comes from the game itself and not
    // from an answer of the server.
    EXPECT_FALSE(g.useSkill(skill)) << "the local cooldown runs";
    ASSERT_TRUE(run(2000, [&] { return g.lastSkillResult.value().has_value(); }));
    EXPECT_TRUE(g.lastSkillResult.value()->ok);
    EXPECT_GT(g.skillCooldownRemainMs(skill), 5000);
    // A condition that stays false simply lets six seconds of game time pass, enough for the
    // cooldown to end.
    run(6000, [] { return false; });
    EXPECT_EQ(g.skillCooldownRemainMs(skill), 0);

    EXPECT_TRUE(g.sendQuest(QStringLiteral("quest_1"), 2));
    ASSERT_TRUE(run(2000, [&] { return g.lastQuestResult.value().has_value(); }));
    // Completion shows up in two places: in the game's own memory with the quest result, and in
    // the inventory when the server sends it. Both are checked.
    EXPECT_TRUE(g.aiMemory.value().completedQuests.contains(QStringLiteral("quest_1")));
    EXPECT_TRUE(run(2000, [&] { return g.inventory.value().completedQuests.contains(QStringLiteral("quest_1")); }));
    EXPECT_TRUE(g.isQuestDone(QStringLiteral("quest_1")));
}

TEST_F(TwoPlayersInAZone, killsAreCreditedWithTheirStreak) {
    game::IsoHuntGame& g = *a.game;
    // Aria joined first, so the front hunter is hers.
    const QPointF at = world->hunters().front().position;
    const auto monsters = world->monsters();
    // Puts the monsters at offsets (40, 0), (50, 10) and (60, 20) from her.
    for (int i = 0; i < 3; ++i) world->placeMonster(monsters[std::size_t(i)].id, at + QPointF(40 + 10 * i, 10 * i));
    QElapsedTimer loading;
    loading.start();
    // Loading takes real time, so the limit of 120 s is measured with a real timer and not with
    // the manual clock. The short sleep leaves the processor to the loading work.
    while (!(g.player() && g.player()->serverDriven()) && loading.elapsed() < 120000) {
        run(16, [] { return false; });
        QThread::msleep(1);
    }
    ASSERT_TRUE(g.player()) << "the world loaded its player";
    g.autoCombat.setValue(g.autoCombat.value().copyWith({.huntMoveRangeM = 0}));
    g.toggleMagnetic();
    auto* client = a.session->client();
    // The condition also acts: run calls it after every frame, so an attack request goes out each
    // time until two of the three monsters have been credited.
    ASSERT_TRUE(run(30000, [&] {
        if (client) client->sendAttack();
        return g.killCount >= 2;
    })) << "kills: " << g.killCount;
    EXPECT_GE(g.streak, 2);
    EXPECT_GE(g.bestStreak, 2);
    EXPECT_GT(g.totalXp, 0);
}

}  // namespace
