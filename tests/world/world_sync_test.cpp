/*
 * Checks how a world without a map turns zone snapshots into monster and remote player components.
 * A test builds a snapshot, hands it to the shared interpolator with pushNow, calls
 * _syncWorldEntities and then looks components up by id, so the push has to come before the sync.
 * Requested sheets are recorded in lists, and the loads stay suspended on a gate. That lets a test
 * look at the fallback state first, then complete the gate and look at the caches.
 */
#include <gtest/gtest.h>

#include "world/iso_hunt_world.h"
#include "world/render/mob_component.h"
#include "world/render/remote_player_component.h"
#include "world_actors_fixture.h"

namespace game {
namespace {

using testing::entityAt;
using testing::makeTestSheet;
using testing::SnapshotBuilder;

/// A world that is not loaded (no map): its sync runs on the fixture's interpolator, and sheets
/// load through loaders that the test completes.
class WorldSyncTest : public ::testing::Test, public testing::ActorFixture {
protected:
    WorldSyncTest() {
        // The gate pointer is copied into the coroutine frame before the await, so the frame keeps
        // the gate alive while suspended and does not touch the fixture again after resuming.
        context.loadMobSheet = [this](ArchetypeKind a, bool boss) -> QCoro::Task<ActorAnimationSet::Ptr> {
            mobLoads.push_back(AnimKey{a, boss});
            auto gate = mobGate;
            co_return co_await *gate;
        };
        context.loadActorSheet = [this](QString kind) -> QCoro::Task<ActorAnimationSet::Ptr> {
            pcLoads.push_back(kind);
            auto gate = pcGate;
            co_return co_await *gate;
        };
        context.selectedRemotePcSid = [this] { return selected; };
        context.clearSelectedPc = [this] { selected.reset(); };
        context.onNearbyPlayer = [this] { ++nearby; };
        IsoHuntWorldDeps deps;
        deps.clock = &clock;
        deps.interpolator = &interpolator;
        deps.actors = context;
        world = std::make_unique<IsoHuntWorld>(std::move(deps));
        // The fallback sheets are also cached under crusher without boss and under player code 0,
        // so those two keys resolve without calling a loader. Tests rely on this when they count
        // loads.
        world->_fallbackMobAnim = fallbackMob;
        world->mobAnims.insert(MobAnimKey{ArchetypeKind::crusher, false}, fallbackMob);
        world->_fallbackPcAnim = fallbackPc;
        world->pcAnims.insert(0, fallbackPc);
    }

    PendingAnimationSetPtr mobGate = std::make_shared<PendingAnimationSet>();
    PendingAnimationSetPtr pcGate = std::make_shared<PendingAnimationSet>();
    std::vector<AnimKey> mobLoads;
    QStringList pcLoads;
    std::optional<std::uint64_t> selected;
    int nearby = 0;
    ActorAnimationSet::Ptr fallbackMob = makeTestSheet(Qt::gray, QStringLiteral("mob/crusher/crusher.png"));
    ActorAnimationSet::Ptr fallbackPc = makeTestSheet(Qt::cyan, QStringLiteral("pc/male/male.png"));
    // Declared last so that it is destroyed first, while the sheets, the gates and the base
    // fixture's clock and interpolator still exist.
    std::unique_ptr<IsoHuntWorld> world;
};

// In these tests archetype 0 resolves to the cached crusher key, while 5 becomes bastion and needs
// a load.
zone::EntityState mob(int archetype, bool boss = false) {
    zone::EntityState e = entityAt(0, 0);
    e.archetype = archetype;
    e.boss = boss;
    return e;
}

TEST_F(WorldSyncTest, atMost99MonstersAreShownAndTheHundredthFollowsWhenOneLeaves) {
    SnapshotBuilder full(0);
    // Ids 2101 to 2200 make 100 monsters, one above the limit, and the highest id is the one left
    // out.
    for (std::uint16_t id = 2101; id < 2201; ++id) full.mob(id, mob(0));
    pushNow(full);
    world->_syncWorldEntities();
    EXPECT_EQ(world->mobs.size(), 99u);
    EXPECT_EQ(world->mobById(2200), nullptr);

    SnapshotBuilder fewer(0);
    for (std::uint16_t id = 2102; id < 2201; ++id) fewer.mob(id, mob(0));
    pushNow(fewer);
    world->_syncWorldEntities();
    EXPECT_NE(world->mobById(2101), nullptr);  // still in the newest two snapshots
    // After this second push neither of the newest two snapshots holds 2101. Its place becomes
    // free, 2200 takes it, and the total stays at 99.
    pushNow(fewer);
    world->_syncWorldEntities();
    EXPECT_EQ(world->mobById(2101), nullptr);
    EXPECT_NE(world->mobById(2200), nullptr);
    EXPECT_EQ(world->mobs.size(), 99u);
}

TEST_F(WorldSyncTest, aMonsterWithoutACachedSheetStartsWithTheFallbackAndOneLoadPerKey) {
    // Two monsters share the key bastion with boss, so three monsters cause a single load.
    pushNow(SnapshotBuilder(0).mob(2101, mob(5, true)).mob(2102, mob(5, true)).mob(2103, mob(0)));
    world->_syncWorldEntities();
    ASSERT_EQ(world->mobs.size(), 3u);
    EXPECT_EQ(world->mobById(2101)->animSet(), fallbackMob);
    EXPECT_EQ(world->mobById(2101)->archetype(), ArchetypeKind::bastion);
    EXPECT_TRUE(world->mobById(2101)->boss());
    EXPECT_EQ(world->mobById(2103)->animSet(), fallbackMob);  // crusher is cached: its own sheet
    EXPECT_EQ(mobLoads, (std::vector<AnimKey>{{ArchetypeKind::bastion, true}}));
    // Both calls must return the same pending object, because the load is still waiting on the
    // gate.
    EXPECT_EQ(world->resolveMobAnim(ArchetypeKind::bastion, true), world->resolveMobAnim(ArchetypeKind::bastion, true));
    EXPECT_EQ(mobLoads.size(), 1u);
    EXPECT_EQ(world->mobAnimLoads.size(), 1);

    const auto sentinel = makeTestSheet(Qt::yellow, QStringLiteral("mob/sentinel/sentinel.png"));
    // Completing the gate runs the waiting load to its end within this call, so the checks below
    // need no event loop.
    mobGate->complete(sentinel);
    EXPECT_TRUE(world->mobAnimLoads.isEmpty());
    ASSERT_NE(world->mobAnims.get(MobAnimKey{ArchetypeKind::bastion, true}), nullptr);
    EXPECT_EQ(*world->mobAnims.get(MobAnimKey{ArchetypeKind::bastion, true}), sentinel);
    EXPECT_TRUE(world->mobAnimLastUsed.contains(MobAnimKey{ArchetypeKind::bastion, true}));
}

TEST_F(WorldSyncTest, thePlaceholderIsNeverCachedSoALaterRequestLoadsAgain) {
    auto pending = world->resolveMobAnim(ArchetypeKind::pulse, false);
    mobGate->complete(ActorAnimationSet::placeholder());
    EXPECT_TRUE(pending->isReady());
    EXPECT_EQ(pending->result(), ActorAnimationSet::placeholder());
    EXPECT_EQ(world->mobAnims.get(MobAnimKey{ArchetypeKind::pulse, false}), nullptr);
    // The gate is already complete, so only the loader count shows that the cache was missed a
    // second time.
    world->resolveMobAnim(ArchetypeKind::pulse, false);
    EXPECT_EQ(mobLoads.size(), 2u);
}

TEST_F(WorldSyncTest, remotePlayersWithoutACachedSheetShowTheFallbackAsCodeZero) {
    zone::EntityState vector = entityAt(0, 0);
    vector.appearance = 3;
    pushNow(SnapshotBuilder(0).player(7, vector).player(8, entityAt(50, 0)));
    world->_syncWorldEntities();
    ASSERT_EQ(world->remotePcs.size(), 2u);
    EXPECT_EQ(world->remotePcById(7)->animSet(), fallbackPc);
    EXPECT_EQ(world->remotePcById(7)->appearance(), 0);
    EXPECT_EQ(world->remotePcById(8)->appearance(), 0);
    // Player 8 uses the sheet cached for code 0, so only code 3 asks for a load.
    EXPECT_EQ(pcLoads, QStringList{"female_vector"});
    EXPECT_EQ(nearby, 2);
    pcGate->complete(ActorAnimationSet::placeholder());
    EXPECT_NE(world->pcAnims.get(3), nullptr);  // player sheets are cached whatever they are
    EXPECT_TRUE(world->pcAnimLoads.isEmpty());
}

TEST_F(WorldSyncTest, aStalePlayerIsRemovedAndItsSelectionCleared) {
    pushNow(SnapshotBuilder(0).player(7, entityAt(0, 0)));
    world->_syncWorldEntities();
    selected = 7;
    // No new snapshot is pushed, so the second sync sees the player's data as 2501 old and drops
    // it. The selection goes through the clearSelectedPc callback.
    clock.advance(2501);
    world->_syncWorldEntities();
    EXPECT_EQ(world->remotePcById(7), nullptr);
    EXPECT_FALSE(selected);
}

TEST_F(WorldSyncTest, separationIgnoresDeadPlayersAndStopsAtZeroSpacing) {
    pushNow(SnapshotBuilder(0).player(7, entityAt(0, 0)).player(8, entityAt(0, 0)));
    world->_syncWorldEntities();
    world->_applyVisualSeparation();
    const QPointF t7 = world->remotePcById(7)->separationTarget();
    EXPECT_GT(std::hypot(t7.x(), t7.y()), 1);
    world->remotePcById(8)->triggerOneShot(zone::ActorState::death, 1);
    // Not mounted, so its display state follows only its own update; a dead one keeps no offset.
    IsoHuntWorld::activeSepSpacingPx() = 0;
    world->_applyVisualSeparation();
    EXPECT_EQ(world->remotePcById(7)->separationTarget(), QPointF(0, 0));
    // The spacing is static and outlives this world, so leaving 0 would affect later tests. The
    // checks above are EXPECT, not ASSERT, so a failed one still reaches this line.
    IsoHuntWorld::activeSepSpacingPx() = 40;
}

}  // namespace
}  // namespace game
