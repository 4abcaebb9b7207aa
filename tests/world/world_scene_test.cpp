// The main map with monsters, other players and the town characters, drawn from snapshots played
// through the interpolator; the picture is written to the build tree to be looked at.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>
#include <cmath>
#include <functional>
#include <numbers>

#include "base/event_loop.h"
#include "base/worker_pool.h"
#include "game2d/image_cache.h"
#include "game2d/sprite_component.h"
#include "world/iso_hunt_world.h"
#include "world/render/chat_bubble_component.h"
#include "world/render/iso_projection.h"
#include "world/render/mob_component.h"
#include "world/render/remote_player_component.h"
#include "world/render/sheet_eviction.h"
#include "world/render/town_npc_component.h"
#include "world/render/world_assets.h"
#include "world_actors_fixture.h"

namespace game {
namespace {

using testing::entityAt;
using testing::SnapshotBuilder;

/// One scripted actor: a start point and a velocity in world cm and cm/s.
struct Walker {
    QPointF start;
    QPointF velocity;
};

class WorldSceneTest : public ::testing::Test, public testing::ActorFixture {
protected:
    void SetUp() override {
        WorldAssets::setRoot(QStringLiteral(VIRNAK_ASSET_DIR));
        IsoHuntWorldDeps deps;
        deps.clock = &clock;
        deps.interpolator = &interpolator;
        deps.actors = context;
        deps.makePlayer = [](ActorAnimationSet::Ptr sheet, const QString&) {
            // A stand-in for the local player: its sheet, idle, facing south.
            auto player = std::make_unique<game2d::SpriteAnimationComponent>(sheet->getDir16(ActorState::idle, 4));
            player->setSize(QSizeF(128, 128));
            player->setAnchor(QPointF(0.5, 0.85));
            player->setPriority(depthPriority(19.2, 1));
            return std::unique_ptr<game2d::PositionComponent>(std::move(player));
        };
        world = game.world().add(std::make_unique<IsoHuntWorld>(std::move(deps)));
    }

    /// Steps the game on the manual clock and lets workers (map parse, sheet loads) hand back results.
    void pump(int steps) {
        for (int i = 0; i < steps; ++i) {
            feedSnapshots();
            step();
            QCoreApplication::processEvents();
            base::flushPostedEvents();
        }
    }
    /// Pumps until `done` holds, for up to two minutes of wall time; whether it held.
    bool pumpUntil(const std::function<bool()>& done) {
        QElapsedTimer wall;
        wall.start();
        while (!done() && wall.elapsed() < 120000) {
            pump(1);
            QThread::msleep(1);
        }
        return done();
    }
    /// The server's view every 50 ms: everyone moves on its scripted line.
    void feedSnapshots() {
        if (clock.nowMs() - lastPushMs < 50) return;
        lastPushMs = clock.nowMs();
        // Everyone sways along its line, so the scene stays in view however long the loads take.
        const double t = static_cast<double>(clock.nowMs() - testing::kBaseMs) / 1000.0;
        const double sway = std::sin(t * 0.8);
        const double swaySpeed = 0.8 * std::cos(t * 0.8);
        SnapshotBuilder s(0, ++tick);
        s.self(entityAt(0, 0));
        for (std::size_t i = 0; i < mobs.size(); ++i) {
            zone::EntityState m = entityAt(mobs[i].start.x() + mobs[i].velocity.x() * sway,
                                           mobs[i].start.y() + mobs[i].velocity.y() * sway,
                                           mobs[i].velocity.x() * swaySpeed, mobs[i].velocity.y() * swaySpeed);
            m.archetype = static_cast<int>((i * 7) % 41);
            m.level = 3 + static_cast<int>(i % 9);
            m.boss = i == 4;
            m.state = i % 5 == 2 ? zone::ActorState::attack : (m.velocity.isNull() ? zone::ActorState::idle : zone::ActorState::walk);
            m.hp = 40 + static_cast<int>((i * 13) % 60);
            m.maxHp = 100;
            s.mob(static_cast<std::uint16_t>(2101 + i), m);
        }
        const char* names[] = {"Nari", "Kaito", "Mei", "Dobin", ""};
        const int looks[] = {0, 3, 9, 6, 1};
        for (std::size_t i = 0; i < players.size(); ++i) {
            zone::EntityState p = entityAt(players[i].start.x() + players[i].velocity.x() * sway,
                                           players[i].start.y() + players[i].velocity.y() * sway,
                                           players[i].velocity.x() * swaySpeed, players[i].velocity.y() * swaySpeed);
            p.name = QString::fromUtf8(names[i]);
            p.level = 4 + static_cast<int>(i) * 3;
            p.appearance = looks[i];
            p.state = p.velocity.isNull() ? zone::ActorState::idle : zone::ActorState::walk;
            p.facing = static_cast<int>(i * 3) % 16;
            p.hp = 60 + static_cast<int>(i) * 10;
            p.maxHp = 100;
            s.player(100 + i, p);
        }
        for (int id = 1; id <= 6; ++id) {
            const double angle = id * std::numbers::pi / 3;
            zone::NpcSnap npc{QPointF(60 + 150 * std::cos(angle), 520 + 150 * std::sin(angle)), QPointF(0, 0),
                              zone::NpcState::idle, (id * 3) % 8, id};
            s.npc(static_cast<std::uint16_t>(id), npc);
        }
        pushNow(s);
    }

    IsoHuntWorld* world = nullptr;
    std::int64_t lastPushMs = 0;
    std::uint32_t tick = 0;
    std::vector<Walker> mobs;
    std::vector<Walker> players;
};

TEST_F(WorldSceneTest, theMainMapWithTwentyMonstersFivePlayersAndTheTownCharacters) {
    for (int i = 0; i < 20; ++i) {
        const double a = i * 2.39996;  // golden-angle spiral around the player
        const double r = 230 + 26 * i;
        const QPointF start(r * std::cos(a), r * std::sin(a));
        const QPointF velocity = i % 3 == 0 ? QPointF(0, 0) : QPointF(std::cos(a * 3) * 90, std::sin(a * 3) * 90);
        mobs.push_back({start, velocity});
    }
    players = {{QPointF(150, -80), QPointF(120, 0)},
               {QPointF(-160, 120), QPointF(0, -90)},
               {QPointF(60, 220), QPointF(0, 0)},
               {QPointF(60, 220), QPointF(0, 0)},  // on one spot: separation pushes these two apart
               {QPointF(-300, -40), QPointF(-20, 20)}};

    QElapsedTimer wall;
    wall.start();
    while (!world->isMounted() && wall.elapsed() < 120000) {
        pump(1);
        QThread::msleep(2);
    }
    ASSERT_TRUE(world->isMounted());
    pump(150);  // 2.5 s: the syncs create every actor and their sheets arrive
    // The sheets decode on worker threads, which a busy machine gives their turn late.
    wall.restart();
    while ((world->mobs.size() < 20 || world->townNpcs.size() < 6) && wall.elapsed() < 60000) {
        pump(10);
        QThread::msleep(5);
    }
    EXPECT_EQ(world->mobs.size(), 20u);
    EXPECT_EQ(world->remotePcs.size(), 5u);
    EXPECT_EQ(world->townNpcs.size(), 6u);
    world->remotePcById(101)->showChatBubble(QStringLiteral("Anyone up for the river? <b>not bold</b>"));
    world->setRemotePcSelected(100, true);
    self = entityAt(0, 0);
    self->targetMobId = 2101 + 1;
    pump(40);

    const QPointF separated = world->remotePcById(102)->position() - world->remotePcById(103)->position();
    EXPECT_GT(std::hypot(separated.x(), separated.y() / 0.6), 30);

    game.camera().moveTo(QPointF(-40, 120));
    game.camera().setZoom(0.8);
    const QImage shot = paint(QSize(1280, 720));
    const QString dir = QStringLiteral(VIRNAK_WORLD_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    ASSERT_TRUE(shot.save(dir + QStringLiteral("/world_scene.png")));
    // The map is drawn: the picture is far from one flat colour.
    int distinct = 0;
    QRgb last = 0;
    for (int y = 0; y < shot.height(); y += 37)
        for (int x = 0; x < shot.width(); x += 41)
            if (shot.pixel(x, y) != last) {
                ++distinct;
                last = shot.pixel(x, y);
            }
    EXPECT_GT(distinct, 200);

    // The boss word in the other display languages (labels rebuild on the next settings change).
    const std::pair<l10n::Lang, const char*> languages[] = {
        {l10n::Lang::Ko, "ko"}, {l10n::Lang::Ja, "ja"}, {l10n::Lang::Zh, "zh"}};
    for (const auto& [language, code] : languages) {
        lang = language;
        overhead.mobName = false;
        pump(1);
        overhead.mobName = true;
        pump(1);
        ASSERT_TRUE(paint(QSize(1280, 720)).save(dir + QStringLiteral("/world_scene_%1.png").arg(QLatin1String(code))));
    }
}

TEST_F(WorldSceneTest, theActorsOfTheFirstSnapshotAppearAtTheFirstFrameAfterTheLoad) {
    mobs = {{QPointF(200, 0), QPointF(0, 0)}};
    players = {{QPointF(-150, 80), QPointF(0, 0)}};
    QElapsedTimer wall;
    wall.start();
    while (!world->isMounted() && wall.elapsed() < 120000) {  // loaded before the zone has said anything
        step();
        QCoreApplication::processEvents();
        base::flushPostedEvents();
        QThread::msleep(2);
    }
    ASSERT_TRUE(world->isMounted());
    step(3);
    EXPECT_TRUE(world->mobs.empty());
    EXPECT_TRUE(world->firstSyncPending());

    feedSnapshots();
    step();
    EXPECT_EQ(world->mobs.size(), 1u) << "not half a second later, at the sync timer's first tick";
    EXPECT_EQ(world->remotePcs.size(), 1u);
    EXPECT_FALSE(world->firstSyncPending());
}

TEST_F(WorldSceneTest, farMonstersLeaveTheirSheetsToTheFallbackAndTakeThemBackWhenTheViewComesNear) {
    // Archetypes (index * 7) % 41: 0 (the fallback's own), 7 near the player, 14 two hundred metres away.
    const QPointF farAway(20000, 20000);
    mobs = {{QPointF(200, 0), QPointF(0, 0)}, {QPointF(0, 200), QPointF(0, 0)}, {farAway, QPointF(0, 0)}};
    const MobAnimKey nearKey{archetypeFromIndex(7), false}, farKey{archetypeFromIndex(14), false};
    ASSERT_TRUE(pumpUntil([&] { return world->isMounted() && world->mobs.size() == 3u; }));
    MobComponent* nearMob = world->mobById(2102);
    MobComponent* farMob = world->mobById(2103);
    ASSERT_TRUE(pumpUntil([&] { return nearMob->loadedKey() == nearKey; }));
    pump(60);
    EXPECT_TRUE(farMob->sheetParked());
    EXPECT_EQ(farMob->animSet(), world->_fallbackMobAnim);
    EXPECT_EQ(world->mobAnims.get(farKey), nullptr) << "no sheet is decoded for a monster nobody can see";
    const QString nearPage = *(*world->mobAnims.get(nearKey))->imageSource;

    // The view goes to the far monster: its sheet comes; the ones left behind stay within the keep window.
    game.camera().moveTo(worldToScreen(farAway));
    ASSERT_TRUE(pumpUntil([&] { return farMob->loadedKey() == farKey; }));
    EXPECT_FALSE(farMob->sheetParked());
    EXPECT_EQ(nearMob->loadedKey(), nearKey);

    // Out of view past the keep window: the sheet and its page go; the monster, which showed its own
    // look, is not drawn in the fallback's until it has it again.
    pump(static_cast<int>(60 * (kSheetKeepWindowUs / 1e6 + 6)));
    EXPECT_TRUE(nearMob->sheetParked());
    EXPECT_EQ(nearMob->animSet(), world->_fallbackMobAnim);
    EXPECT_TRUE(nearMob->sheetReleased());
    EXPECT_EQ(world->mobAnims.get(nearKey), nullptr);
    EXPECT_FALSE(ActorAnimationSet::atlasPageImages().fromCache(nearPage).has_value());
    EXPECT_NE(world->mobAnims.get(farKey), nullptr) << "the sheet in view stays";
    EXPECT_NE(world->mobAnims.get(MobAnimKey{ArchetypeKind::crusher, false}), nullptr) << "the fallback stays";

    // The view jumps back (a teleport, a respawn): the monster shows nothing until its sheet is in, never
    // the fallback's look.
    game.camera().moveTo(QPointF(0, 0));
    int fallbackShown = 0;
    ASSERT_TRUE(pumpUntil([&] {
        if (nearMob->animSet() == world->_fallbackMobAnim && !nearMob->sheetReleased()) ++fallbackShown;
        return nearMob->loadedKey() == nearKey;
    })) << "back in view, the sheet loads again";
    EXPECT_NE(nearMob->animSet(), world->_fallbackMobAnim);
    EXPECT_FALSE(nearMob->sheetReleased());
    EXPECT_EQ(fallbackShown, 0);
}

// A monster whose sheet was released far from the view asks for it again at the step it comes within the
// sheet range, not at the next half-second sync: panning towards it at a run, its sheet is in (the loads
// let through at each step) before any of its figure enters the view.
TEST_F(WorldSceneTest, aMonsterReenteringTheViewHasItsOwnSheetBeforeItShows) {
    const QPointF farAway(20000, 20000);
    // Archetypes (index * 7) % 41: 0 (the fallback's own) and 7 near the player, 14 far away.
    mobs = {{QPointF(200, 0), QPointF(0, 0)}, {QPointF(0, 200), QPointF(0, 0)}, {farAway, QPointF(0, 0)}};
    const MobAnimKey key{archetypeFromIndex(7), false};
    ASSERT_TRUE(pumpUntil([&] { return world->isMounted() && world->mobs.size() == 3u; }));
    MobComponent* mob = world->mobById(2102);
    ASSERT_TRUE(pumpUntil([&] { return mob->loadedKey() == key; }));
    game.camera().moveTo(worldToScreen(farAway));
    pump(static_cast<int>(60 * (kSheetKeepWindowUs / 1e6 + 6)));
    ASSERT_TRUE(mob->sheetReleased());

    // Back towards it at 600 px a second, from two views away.
    const QPointF target = mob->position();
    QPointF at = target + QPointF(2 * 1280, 0);
    game.camera().moveTo(at);
    pump(2);
    int stepsInView = 0, wrongInView = 0;
    while (at.x() > target.x()) {
        at.setX(std::max(target.x(), at.x() - 10));
        game.camera().moveTo(at);
        pump(1);
        for (int round = 0; round < 3; ++round) {
            base::workerPool().waitForDone();
            QCoreApplication::processEvents();
            base::flushPostedEvents();
        }
        const QRectF figure(mob->position() - QPointF(64, 109), QSizeF(128, 128));
        if (!figure.intersects(game.camera().visibleWorldRect())) continue;
        ++stepsInView;
        if (mob->loadedKey() != key || mob->sheetReleased()) ++wrongInView;
    }
    EXPECT_GT(stepsInView, 0);
    EXPECT_EQ(wrongInView, 0) << "steps with the monster in view without its own sheet";
}

TEST_F(WorldSceneTest, farPlayersLeaveTheirSheetsToTheFallbackAndComeBackWithTheSamePixels) {
    // Appearances: 0 (the fallback's own), 3 near the player, 9 two hundred metres away.
    const QPointF farAway(20000, 20000);
    players = {{QPointF(150, 0), QPointF(0, 0)}, {QPointF(0, 150), QPointF(0, 0)}, {farAway, QPointF(0, 0)}};
    ASSERT_TRUE(pumpUntil([&] { return world->isMounted() && world->remotePcs.size() == 3u; }));
    RemotePlayerComponent* nearPc = world->remotePcById(101);
    RemotePlayerComponent* farPc = world->remotePcById(102);
    ASSERT_TRUE(pumpUntil([&] { return nearPc->shownAppearance() == 3; }));
    pump(60);
    EXPECT_TRUE(farPc->sheetParked());
    EXPECT_EQ(farPc->animSet(), world->_fallbackPcAnim);
    EXPECT_EQ(world->pcAnims.get(9), nullptr) << "no sheet is decoded for a player nobody can see";
    const ActorAnimationSet::Ptr before = nearPc->animSet();
    const QString nearPage = *before->imageSource;

    // The view goes to the far player: its sheet comes; the one left behind stays within the keep window.
    game.camera().moveTo(worldToScreen(farAway));
    ASSERT_TRUE(pumpUntil([&] { return farPc->shownAppearance() == 9; }));
    EXPECT_FALSE(farPc->sheetParked());
    EXPECT_EQ(nearPc->animSet(), before);

    // Out of view past the keep window: the sheet and its page go, the player draws the fallback.
    pump(static_cast<int>(60 * (kSheetKeepWindowUs / 1e6 + 6)));
    EXPECT_TRUE(nearPc->sheetParked());
    EXPECT_EQ(nearPc->animSet(), world->_fallbackPcAnim);
    EXPECT_TRUE(nearPc->sheetReleased()) << "not drawn in the fallback's look";
    EXPECT_EQ(world->pcAnims.get(3), nullptr);
    EXPECT_FALSE(ActorAnimationSet::atlasPageImages().fromCache(nearPage).has_value());
    EXPECT_NE(world->pcAnims.get(9), nullptr) << "the sheet in view stays";
    EXPECT_NE(world->pcAnims.get(0), nullptr) << "the fallback stays";

    game.camera().moveTo(QPointF(0, 0));
    ASSERT_TRUE(pumpUntil([&] { return nearPc->shownAppearance() == 3; })) << "back in view, the sheet loads again";
    const ActorAnimationSet::Ptr after = nearPc->animSet();
    ASSERT_NE(after, before);
    for (const ActorState state : {ActorState::idle, ActorState::walk}) {
        for (int d = 0; d < kDirectionCount; ++d) {
            const auto was = before->getDir16(state, d);
            const auto now = after->getDir16(state, d);
            ASSERT_TRUE(was && now);
            ASSERT_EQ(was->frames.size(), now->frames.size());
            for (std::size_t f = 0; f < was->frames.size(); ++f) {
                const game2d::Sprite& a = was->frames[f].sprite;
                const game2d::Sprite& b = now->frames[f].sprite;
                ASSERT_EQ(a.image().copy(a.source().toRect()), b.image().copy(b.source().toRect()))
                    << "facing " << d << " frame " << f;
            }
        }
    }
}

}  // namespace
}  // namespace game
