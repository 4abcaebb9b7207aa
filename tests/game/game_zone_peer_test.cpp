// The game object connected through the zone session to the zone test peer on loopback: what the
// player does reaches the peer's own world, and the peer's answers come back into the game.
#include <QKeyEvent>
#include <QLineF>

#include "game_fixture.h"
#include "state/zone_session_controller.h"
#include "support/zone_session_game.h"
#include "world/render/iso_projection.h"
#include "zone_test_peer.h"
#include "zone_world.h"

namespace {

using game_test::GameFixture;

const QPointF kSpawn(20, -1186);  // the safe zone of the main map

// Joins a real session and game to a peer world. All of them share the fixture's manual clock, so
// game time passes only when a test runs frames. Input travels from the game through the session
// to the peer, and snapshots and events come back the same way; tests compare the two ends.
class GameOverZonePeer : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(peer.start());
        zonepeer::ZoneWorldLayout layout;
        layout.spawn = kSpawn;
        layout.minCm = -9000;
        layout.maxCm = 9000;
        layout.monsterCount = 6;
        layout.monsterSpread = 1500;
        // Low base HP and a top level of 1 let a few attacks kill a monster, which the auto hunt
        // test relies on.
        layout.monsterBaseHp = 10;
        layout.maxMonsterLevel = 1;
        world = std::make_unique<zonepeer::ZoneWorld>(peer, clock, 7, layout);
        world->start();
        session = std::make_unique<zone::ZoneSessionController>(clock, clock);
        // The session must exist by now, because the game is built on a reference to it.
        makeGame(character::CharacterGender::male, {});
        connectGame();
    }

    void TearDown() override {
        // The game goes first because it was built on the session. The peer and its world outlive
        // both, so the polls below can still take in what was sent last.
        game.reset();
        session.reset();
        clock.advance(1000);
        settle();
    }

    // Hides the fixture's makeGame(), which would build a game without a session. That one is not
    // virtual and loadedPlayer() calls it when no game exists, so this one has to run first.
    void makeGame(character::CharacterGender gender, game::IsoHuntGameOptions options) {
        game = testing_support::makeSessionGame(
            clock, *session, gender, std::move(options),
            {.attack = [this] { ++sent.attacks; },
             .autoHunt = [this](bool on, int hx, int hy, int leash) { sent.toggles.push_back({on, hx, hy, leash}); },
             .input = [this](int x, int y) { sent.inputs.push_back({x, y, clock.nowMs()}); }});
    }

    void connectGame() {
        ASSERT_TRUE(testing_support::connectSessionGame(*session, peer, *game)) << "the session joins the zone";
        // Listening starts before the world loads, so events that arrive during loading are
        // recorded too.
        progs = session->progressions().listen([this](const zone::ProgressionEvent& e) { progressions.push_back(e); });
        events = session->events().listen([this](const zone::EntityAction& a) { actions.push_back(a); });
        loadedPlayer();
        ASSERT_TRUE(run(3000, [this] { return game->selfState().has_value(); })) << "snapshots reach the game";
    }

    /// Lets datagrams already on their way arrive.
    void settle() {
        // One round is not enough for an exchange: the peer has to read a datagram before its
        // answer can reach the Qt event loop.
        for (int i = 0; i < 3; ++i) {
            peer.poll();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
    }

    /// Runs frames of 16 ms of game time (the peer's world steps on the same clock) until `done` or
    /// `gameMs` have passed.
    bool run(int gameMs, const std::function<bool()>& done = [] { return false; }) {
        for (int t = 0; t < gameMs; t += 16) {
            // The order matters: time moves, the peer's datagrams for that time are delivered, and
            // then the game steps with them. Time is rounded up to whole frames, so run(300) takes
            // 19 frames, or 304 ms.
            clock.advance(16);
            settle();
            game->update(0.016);
            if (done()) return true;
        }
        // Reached when time has run out. With the default condition the result is false, so
        // callers that only want time to pass ignore it.
        return done();
    }

    // Only one game joins, so the first hunter is this player. Before it has joined, a default
    // view is returned.
    zonepeer::ZoneWorld::HunterView hunter() const {
        const auto hunters = world->hunters();
        return hunters.empty() ? zonepeer::ZoneWorld::HunterView{} : hunters.front();
    }

    // Declared before the world that refers to it, so it is destroyed after it.
    zonepeer::ZoneTestPeer peer{clock};
    std::unique_ptr<zonepeer::ZoneWorld> world;
    std::unique_ptr<zone::ZoneSessionController> session;
    std::vector<zone::ProgressionEvent> progressions;
    std::vector<zone::EntityAction> actions;
    base::Subscription progs;
    base::Subscription events;
};

TEST_F(GameOverZonePeer, aTappedGroundPointIsWhereThePeersWorldPutsThePlayer) {
    const QPointF target = kSpawn + QPointF(420, 260);
    game->requestManualMoveTo(target);
    ASSERT_TRUE(game->player()->pathGoal());
    EXPECT_TRUE(run(15000, [&] { return !game->player()->pathGoal(); })) << "the walk ends";
    // The goal clears in the game first; the extra time lets the peer's world and its snapshots
    // catch up.
    run(300);
    EXPECT_LT(QLineF(hunter().position, target).length(), 60) << "the server's own world has the player there";
    EXPECT_LT(QLineF(game->selfState()->position, target).length(), 80);
    // This distance is in screen pixels, while the two above are in world centimetres.
    EXPECT_LT(QLineF(game->player()->position(), game::worldToScreen(hunter().position)).length(), 40)
        << "drawn where the server has it";
}

TEST_F(GameOverZonePeer, holdingWMovesThePlayerUpTheScreen) {
    const QPointF before = hunter().position;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier);
    game->handleKeyEvent(down);
    run(1000);
    const QPointF moved = hunter().position - before;
    // Up on the screen is the negative direction of both world axes in the isometric view, so both
    // coordinates must fall.
    EXPECT_LT(moved.x(), -150);
    EXPECT_LT(moved.y(), -150);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_W, Qt::NoModifier);
    game->handleKeyEvent(up);
    // Gives the release time to reach the peer before the resting position is taken.
    run(300);
    const QPointF stopped = hunter().position;
    run(500);
    EXPECT_LT(QLineF(hunter().position, stopped).length(), 1) << "the release stopped it";
    // Everything after the second space is the movement, so the last input sent must be an
    // explicit zero.
    EXPECT_EQ(peer.receivedOfKind("INPUT").last().line.section(' ', 2), QStringLiteral("0 0"));
}

TEST_F(GameOverZonePeer, spaceAttacksAMonsterThatThePeerReportsDamaged) {
    // A copy, so its maxHp stays as the reference while the monster in the world loses HP.
    const auto target = world->monsters().front();
    ASSERT_TRUE(world->placeMonster(target.id, hunter().position + QPointF(60, 0)));
    // The attack waits until the game has the monster in its own snapshots at its new place or
    // before, not just in the peer's world.
    ASSERT_TRUE(run(2000, [&] { return game->interpolator().sampleMob(target.id).has_value(); }));
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    game->handleKeyEvent(space);
    ASSERT_TRUE(run(1000, [&] { return world->monsters().front().hp < target.maxHp; })) << "the peer took the attack";
    EXPECT_TRUE(run(1000, [&] {
        for (const auto& a : actions)
            if (a.entityId == target.id) return true;
        return false;
    })) << "the peer reports the monster hit";
    EXPECT_TRUE(run(1000, [&] {
        const auto mob = game->interpolator().sampleMob(target.id);
        return mob && mob->hp < target.maxHp;
    })) << "and its snapshots carry the damage";
}

TEST_F(GameOverZonePeer, theAutoHuntKillsMonstersAndTheProgressionArrives) {
    const auto monsters = world->monsters();
    // Offsets of (40, 0), (50, 10) and (60, 20) cm put three monsters right beside the player.
    for (int i = 0; i < 3; ++i)
        world->placeMonster(monsters[std::size_t(i)].id, hunter().position + QPointF(40 + 10 * i, 10 * i));
    // Changes only the move range and keeps the other settings; it is set before the hunt is
    // switched on.
    game->autoCombat.setValue(game->autoCombat.value().copyWith({.huntMoveRangeM = 0}));
    game->toggleMagnetic();
    ASSERT_EQ(game->autoCombatMode(), hud::AutoCombatMode::magnetic);
    // Remembers where the list ends, so only progressions that arrive during the hunt can satisfy
    // the check below.
    const std::size_t progsBefore = progressions.size();
    EXPECT_TRUE(run(30000, [&] { return hunter().kills >= 2; })) << "kills: " << hunter().kills;
    EXPECT_TRUE(run(1000, [&] {
        for (std::size_t i = progsBefore; i < progressions.size(); ++i)
            if (progressions[i].kills >= 2) return true;
        return false;
    })) << "PROG with the kills reaches the session";
    EXPECT_GE(sent.attacks, 2);
    EXPECT_GE(peer.receivedOfKind("ATTACK").size(), std::size_t(sent.attacks)) << "every attack went out";
}

}  // namespace
