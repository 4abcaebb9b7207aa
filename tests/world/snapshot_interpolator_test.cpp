/*
 * Checks how SnapshotInterpolator turns timed server snapshots into what is drawn at a moment 100
 * ms in the past. A test builds snapshots with SnapshotBuilder, pushes them, sets the manual clock
 * with at(), calls beginFrame() and then samples entities. The samples come from a bracket: A is
 * the last snapshot at or before the render time, B the first one after it, and alpha the position
 * between them. beginFrame() fixes that bracket, so it has to follow the clock change, while the
 * active-id and latest-value queries are also used without it.
 */
#include <gtest/gtest.h>

#include <optional>

#include "base/manual_clock.h"
#include "world/render/snapshot_interpolator.h"

namespace game {
namespace {

using zone::ActorState;
using zone::EntityState;
using zone::Snapshot;

// Snapshot receive times and the clock both count from this value, so a test can reason in small
// offsets: with the clock at offset 125 the render time is offset 25.
constexpr std::int64_t kBaseMs = 1'700'000'000'000;

EntityState entityAt(double x, double y, double vx = 0, double vy = 0) {
    EntityState e;
    e.position = {x, y};
    e.velocity = {vx, vy};
    return e;
}

/// Builds snapshots received at a given offset from the base time.
struct SnapshotBuilder {
    Snapshot snapshot;
    // Only the tick and the receive time are fixed here. The interpolator is tested against the
    // receive time, so the tick serves as a label for telling snapshots apart.
    explicit SnapshotBuilder(std::int64_t receivedOffsetMs, std::uint32_t tick = 0) {
        snapshot.tick = tick;
        snapshot.receivedAt = QDateTime::fromMSecsSinceEpoch(kBaseMs + receivedOffsetMs);
    }
    SnapshotBuilder& self(EntityState e) {
        snapshot.self = std::move(e);
        return *this;
    }
    // Records are collected in a list and turned into a map by build(). Returning the builder by
    // reference lets calls be chained, even on a temporary.
    SnapshotBuilder& mob(std::uint16_t id, EntityState e) {
        mobs.emplace_back(id, std::move(e));
        return *this;
    }
    SnapshotBuilder& player(std::uint64_t sid, EntityState e) {
        players.emplace_back(sid, std::move(e));
        return *this;
    }
    SnapshotBuilder& npc(std::uint16_t id, zone::NpcSnap n) {
        npcs.emplace_back(id, n);
        return *this;
    }
    // Writes the collected records into the member snapshot and returns a copy of it. A kind with
    // no records gets a map made from an empty list.
    Snapshot build() {
        snapshot.mobs = zone::IdMap<std::uint16_t, EntityState>::fromRecords(mobs);
        snapshot.players = zone::IdMap<std::uint64_t, EntityState>::fromRecords(players);
        snapshot.npcs = zone::IdMap<std::uint16_t, zone::NpcSnap>::fromRecords(npcs);
        return snapshot;
    }
    std::vector<std::pair<std::uint16_t, EntityState>> mobs;
    std::vector<std::pair<std::uint64_t, EntityState>> players;
    std::vector<std::pair<std::uint16_t, zone::NpcSnap>> npcs;
};

class InterpolatorTest : public ::testing::Test {
protected:
    // The clock must be declared before the interpolator, because members are constructed in
    // declaration order and the interpolator is given the clock.
    base::ManualClock clock{kBaseMs};
    SnapshotInterpolator interp{clock};

    /// Moves the wall clock to base + offset (the manual clock only moves forward, so set it).
    void at(std::int64_t offsetMs) { clock.setWallMs(kBaseMs + offsetMs); }
    void push(SnapshotBuilder b) { interp.push(b.build()); }
};

// An empty tick means that side of the bracket must be a null pointer.
struct BracketCase {
    std::int64_t nowOffsetMs;
    std::optional<std::uint32_t> tickA;
    std::optional<std::uint32_t> tickB;
    double alpha;
};

TEST_F(InterpolatorTest, bracketsTheMomentOneHundredMillisecondsBack) {
    push(SnapshotBuilder(0, 1));
    push(SnapshotBuilder(100, 2));
    push(SnapshotBuilder(200, 3));
    // With snapshots at 0, 100 and 200, a clock at 260 gives render time 160. A is then tick 2 at
    // 100, B is tick 3 at 200, and alpha is (160 - 100) / 100 = 0.6. At 200 the render time equals
    // the receive time of tick 2, which therefore becomes A with alpha 0 instead of staying B with
    // alpha 1.
    const BracketCase cases[] = {
        {40, std::nullopt, 1, 0.0},  // render time before every snapshot
        {100, 1, 2, 0.0},            // exactly on A
        {125, 1, 2, 0.25},
        {150, 1, 2, 0.5},
        {199, 1, 2, 0.99},
        {200, 2, 3, 0.0},
        {260, 2, 3, 0.6},
        {300, 3, std::nullopt, 0.0},  // past the newest: no B
        {900, 3, std::nullopt, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nowOffsetMs);
        at(c.nowOffsetMs);
        interp.beginFrame();
        EXPECT_TRUE(interp.prepared());
        // These two are ASSERTs because the lines below dereference the pointers; a mismatch has
        // to end the test before that.
        ASSERT_EQ(interp.snapshotA() != nullptr, c.tickA.has_value());
        ASSERT_EQ(interp.snapshotB() != nullptr, c.tickB.has_value());
        if (c.tickA) { EXPECT_EQ(interp.snapshotA()->tick, *c.tickA); }
        if (c.tickB) { EXPECT_EQ(interp.snapshotB()->tick, *c.tickB); }
        EXPECT_NEAR(interp.alpha(), c.alpha, 1e-9);
        // The span is the distance from A to B in microseconds: 100 ms is 100'000. With one side
        // missing there is no distance and it is 0.
        EXPECT_EQ(interp.spanUs(), c.tickA && c.tickB ? 100'000 : 0);
    }
}

// With nothing pushed, beginFrame() leaves the interpolator unprepared, and the queries answer
// with empty values instead of failing.
TEST_F(InterpolatorTest, emptyBufferGivesNothing) {
    interp.beginFrame();
    EXPECT_FALSE(interp.prepared());
    EXPECT_FALSE(interp.sampleSelf());
    EXPECT_FALSE(interp.sampleMob(2101));
    EXPECT_FALSE(interp.sampleRemotePlayer(7));
    EXPECT_FALSE(interp.sampleNpc(1));
    EXPECT_FALSE(interp.latestSelfRaw());
    EXPECT_FALSE(interp.latestServerTick());
    EXPECT_TRUE(interp.activeMobSpawnIds().empty());
    EXPECT_TRUE(interp.activeNpcIds().empty());
    EXPECT_TRUE(interp.activeRemotePlayerIds().empty());
    EXPECT_EQ(interp.diag().first, 0);
    EXPECT_FALSE(interp.diag().second);
}

// At offset 40 the render time is -60, before the only snapshot, so there is a B but no A. The
// entities appear exactly where B has them; their velocities do not carry them back in time.
TEST_F(InterpolatorTest, aSingleFreshSnapshotIsShownUnchanged) {
    push(SnapshotBuilder(0, 9).self(entityAt(10, 20, 500, 0)).mob(2101, entityAt(30, 40, 200, 0)));
    at(40);
    interp.beginFrame();
    EXPECT_EQ(interp.sampleSelf()->position, QPointF(10, 20));
    EXPECT_EQ(interp.sampleMob(2101)->position, QPointF(30, 40));
    EXPECT_EQ(interp.latestServerTick(), 9u);
    // The second diagnostic value is the age of the newest snapshot in milliseconds, measured from
    // the clock and not from the render time: 40 - 0.
    EXPECT_EQ(interp.diag().second, 40);
}

struct ExtrapolationCase {
    std::int64_t ageMs;  // age of the newest snapshot at "now"
    double mobX;
    double playerX;
};

// Past the newest snapshot a position moves on by velocity times the time since that snapshot,
// counted at the render time. At age 130 that is 30 ms, so the monster moves 200 * 0.03 = 6 and
// the player 100 * 0.03 = 3. At age 400 it would be 300 ms, but the cap of 150 ms holds the
// monster at 30. The own character has the same velocity as the monster and stays at 0.
TEST_F(InterpolatorTest, monstersAndPlayersAreExtrapolatedAtMost150MillisecondsButNeverTheOwnCharacter) {
    const ExtrapolationCase cases[] = {
        {100, 0, 0},     // render time exactly on the snapshot: age 0
        {130, 6, 3},     // 30 ms past it
        {250, 30, 15},   // capped at 150 ms
        {400, 30, 15},
    };
    push(SnapshotBuilder(0)
             .self(entityAt(0, 0, 200, 0))
             .mob(2101, entityAt(0, 0, 200, 0))
             .player(17, entityAt(0, 0, 100, 0)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ageMs);
        at(c.ageMs);
        interp.beginFrame();
        EXPECT_DOUBLE_EQ(interp.sampleMob(2101)->position.x(), c.mobX);
        EXPECT_DOUBLE_EQ(interp.sampleRemotePlayer(17)->position.x(), c.playerX);
        EXPECT_DOUBLE_EQ(interp.sampleSelf()->position.x(), 0);
        EXPECT_EQ(interp.sampleMob(2101)->velocity, QPointF(200, 0));
    }
}

struct JumpCase {
    double bx;
    double alpha;
    double expectedX;
};

// A gap of up to 500 between A and B is blended: 400 at alpha 0.25 gives 100. A larger gap takes
// B's position for the whole bracket, so 600 is shown even at alpha 0, when the render time is
// still exactly on A.
TEST_F(InterpolatorTest, positionsBlendButJumpsOver500CentimetresSnap) {
    const JumpCase cases[] = {
        {400, 0.25, 100}, {400, 0.75, 300}, {600, 0.0, 600}, {600, 0.25, 600}, {600, 0.99, 600},
        {500, 0.5, 250},  // exactly 500 cm still blends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bx << " @" << c.alpha);
        // Every case pushes snapshots at offsets 0 and 100 again, so it needs its own buffer; in a
        // shared one the earlier cases' snapshots would take part in the bracket.
        SnapshotInterpolator fresh(clock);
        SnapshotBuilder a(0), b(100);
        a.self(entityAt(0, 0, 0, 0)).mob(2101, entityAt(0, 0, 0, 0));
        b.self(entityAt(c.bx, 0, 100, 0)).mob(2101, entityAt(c.bx, 0, 100, 0));
        fresh.push(a.build());
        fresh.push(b.build());
        // Render time is 100 ms behind the clock, so 100 + alpha * 100 puts it at the wanted
        // fraction of the 100 ms span: alpha 0.25 needs offset 125.
        at(100 + static_cast<std::int64_t>(c.alpha * 100));
        fresh.beginFrame();
        EXPECT_DOUBLE_EQ(fresh.sampleMob(2101)->position.x(), c.expectedX);
        EXPECT_DOUBLE_EQ(fresh.sampleSelf()->position.x(), c.expectedX);
        EXPECT_DOUBLE_EQ(fresh.sampleMob(2101)->velocity.x(), 100 * c.alpha);  // velocity always blends
    }
}

// Values that cannot be blended come from A below alpha 0.5 and from B from 0.5 on. Offset 149
// gives alpha 0.49 and still shows walk with 90 hp; offset 150 gives 0.5 and shows attack with 80.
// The name follows a different rule: B's name fills in for A's empty one even at alpha 0.
TEST_F(InterpolatorTest, discreteFieldsSwitchToBAtHalfwayAndTheNameKeepsAUnlessEmpty) {
    EntityState a = entityAt(0, 0);
    a.state = ActorState::walk;
    a.hp = 90;
    a.facing = 2;
    a.name = "";
    a.level = 3;
    EntityState b = a;
    b.state = ActorState::attack;
    b.hp = 80;
    b.facing = 6;
    b.name = "Nari";
    b.level = 4;
    push(SnapshotBuilder(0).mob(2101, a).player(5, a));
    push(SnapshotBuilder(100).mob(2101, b).player(5, b));
    struct Case {
        std::int64_t nowOffset;
        ActorState state;
        int hp;
    } cases[] = {{100, ActorState::walk, 90}, {149, ActorState::walk, 90}, {150, ActorState::attack, 80},
                 {199, ActorState::attack, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nowOffset);
        at(c.nowOffset);
        interp.beginFrame();
        EXPECT_EQ(interp.sampleMob(2101)->state, c.state);
        EXPECT_EQ(interp.sampleMob(2101)->hp, c.hp);
        EXPECT_EQ(interp.sampleRemotePlayer(5)->state, c.state);
        EXPECT_EQ(interp.sampleRemotePlayer(5)->name, "Nari");  // A's name is empty
    }
}

// Monster 2101 is only in A and 2102 only in B. With no second position to blend with, each keeps
// its recorded one although alpha is 0.5.
TEST_F(InterpolatorTest, anEntityInOnlyOneSnapshotOfTheBracketIsShownAsItIsThere) {
    push(SnapshotBuilder(0).mob(2101, entityAt(10, 0)));
    push(SnapshotBuilder(100).mob(2102, entityAt(50, 0)));
    at(150);
    interp.beginFrame();
    EXPECT_EQ(interp.sampleMob(2101)->position, QPointF(10, 0));  // gone from B: stays as in A
    EXPECT_EQ(interp.sampleMob(2102)->position, QPointF(50, 0));  // new in B: shown at once
    EXPECT_FALSE(interp.sampleMob(2103));
    // Monster ids are stored as 16-bit unsigned keys but asked for with a wider signed type.
    // Neither -1 nor 70000 fits the range 0 to 65535, and both must give nothing.
    EXPECT_FALSE(interp.sampleMob(-1));
    EXPECT_FALSE(interp.sampleMob(70000));
}

// Render time is 0, which two snapshots share. The later pushed one must become A, so the monster
// stands at 20, and alpha 0 towards B at 100 adds nothing.
TEST_F(InterpolatorTest, snapshotsWithTheSameReceiveTimeGiveA) {
    push(SnapshotBuilder(0).mob(2101, entityAt(10, 0)));
    push(SnapshotBuilder(0).mob(2101, entityAt(20, 0)));
    push(SnapshotBuilder(100).mob(2101, entityAt(30, 0)));
    at(100);
    interp.beginFrame();
    EXPECT_EQ(interp.sampleMob(2101)->position, QPointF(20, 0));  // the last one at or before the render time
}

// The first sample works out a bracket by itself: render time 50 gives x = 50. Moving the clock
// and pushing do not disturb it, so everything sampled in one step belongs to the same moment.
// After beginFrame() the render time is 80, still between the first two snapshots, so x is 80 and
// the snapshot at 180 plays no part yet.
TEST_F(InterpolatorTest, theBracketIsComputedOnceAndReusedUntilTheNextFrame) {
    push(SnapshotBuilder(0).mob(2101, entityAt(0, 0)));
    push(SnapshotBuilder(100).mob(2101, entityAt(100, 0)));
    at(150);
    EXPECT_DOUBLE_EQ(interp.sampleMob(2101)->position.x(), 50);  // before any beginFrame: on the spot
    at(180);
    push(SnapshotBuilder(180).mob(2101, entityAt(400, 0)));
    EXPECT_DOUBLE_EQ(interp.sampleMob(2101)->position.x(), 50);  // same step, same moment
    interp.beginFrame();
    EXPECT_DOUBLE_EQ(interp.sampleMob(2101)->position.x(), 80);
}

TEST_F(InterpolatorTest, theBufferKeepsTheLatestThirtySnapshots) {
    // Pushes ticks 1 to 31 at offsets 0 to 300. The last push exceeds the limit by one and drops
    // the oldest, which leaves tick 2 at offset 10 as the first in the buffer.
    for (std::uint32_t i = 0; i < 31; ++i) push(SnapshotBuilder(i * 10, i + 1));
    EXPECT_EQ(interp.bufferLength(), 30);
    at(0 + 100);  // render time 0: the first snapshot (tick 1) is gone, so there is no A
    interp.beginFrame();
    EXPECT_EQ(interp.snapshotA(), nullptr);
    EXPECT_EQ(interp.snapshotB()->tick, 2u);
    EXPECT_EQ(interp.latestServerTick(), 31u);
}

// Presence is measured against the clock, not the render time, and the limit is inclusive: player
// 17, last seen at 0, is listed at 2500 and gone at 2501. Player 4 was seen again at 1000 and
// stays. The ids come back in ascending order, although 17 was added first.
TEST_F(InterpolatorTest, remotePlayersStayPresent2500MillisecondsAfterTheyWereLastSeen) {
    push(SnapshotBuilder(0).player(17, entityAt(0, 0)).player(4, entityAt(0, 0)));
    push(SnapshotBuilder(1000).player(4, entityAt(0, 0)));
    at(2500);
    EXPECT_EQ(interp.activeRemotePlayerIds(), (std::vector<std::uint64_t>{4, 17}));
    at(2501);
    EXPECT_EQ(interp.activeRemotePlayerIds(), (std::vector<std::uint64_t>{4}));
    at(2000);  // even with the clock set back, a forgotten player returns only with a new snapshot
    EXPECT_EQ(interp.activeRemotePlayerIds(), (std::vector<std::uint64_t>{4}));
    push(SnapshotBuilder(2000).player(17, entityAt(0, 0)));
    EXPECT_EQ(interp.activeRemotePlayerIds(), (std::vector<std::uint64_t>{4, 17}));
}

// Presence here depends on the two newest snapshots and not on time; the clock stands still
// throughout. The third push moves the first snapshot out of that pair, so monster 2101 and
// character 1 disappear.
TEST_F(InterpolatorTest, monstersAndTownCharactersArePresentWhileInTheNewestTwoSnapshots) {
    zone::NpcSnap npc;
    push(SnapshotBuilder(0).mob(2101, entityAt(0, 0)).npc(1, npc));
    EXPECT_EQ(interp.activeMobSpawnIds(), (std::vector<std::int64_t>{2101}));
    push(SnapshotBuilder(50).mob(2102, entityAt(0, 0)).npc(2, npc));
    EXPECT_EQ(interp.activeMobSpawnIds(), (std::vector<std::int64_t>{2101, 2102}));
    EXPECT_EQ(interp.activeNpcIds(), (std::vector<std::int64_t>{1, 2}));
    push(SnapshotBuilder(100).mob(2103, entityAt(0, 0)));
    EXPECT_EQ(interp.activeMobSpawnIds(), (std::vector<std::int64_t>{2102, 2103}));
    EXPECT_EQ(interp.activeNpcIds(), (std::vector<std::int64_t>{2}));
}

TEST_F(InterpolatorTest, townCharactersBlendPositionSwitchStateAndFacingAndKeepKindFromA) {
    zone::NpcSnap a{{0, 0}, {0, 0}, zone::NpcState::idle, 1, 7};
    zone::NpcSnap b{{100, 40}, {10, 0}, zone::NpcState::talk, 5, 9};
    push(SnapshotBuilder(0).npc(3, a));
    push(SnapshotBuilder(100).npc(3, b));
    // Alpha is 0.25, so the position is a quarter of the way to (100, 40), while state and facing
    // still come from A. At offset 160 alpha is 0.6 and both have switched to B, but the kind
    // remains A's 7.
    at(125);
    interp.beginFrame();
    auto early = interp.sampleNpc(3);
    EXPECT_EQ(early->position, QPointF(25, 10));
    EXPECT_EQ(early->state, zone::NpcState::idle);
    EXPECT_EQ(early->facing, 1);
    at(160);
    interp.beginFrame();
    auto late = interp.sampleNpc(3);
    EXPECT_EQ(late->state, zone::NpcState::talk);
    EXPECT_EQ(late->facing, 5);
    EXPECT_EQ(late->kind, 7);
    // The second snapshot is now A. Its velocity of (10, 0) must not move the character beyond
    // (100, 40), unlike a monster's.
    at(900);  // no B: as in A, no extrapolation
    interp.beginFrame();
    EXPECT_EQ(interp.sampleNpc(3)->position, QPointF(100, 40));
}

// The raw state ignores the render time and gives the newest 300, while the sampled one is blended
// halfway to 150. The gap stays below the 500 limit, so the blend is not replaced by a jump.
TEST_F(InterpolatorTest, latestSelfRawIsTheNewestUnblendedOwnState) {
    push(SnapshotBuilder(0).self(entityAt(0, 0)));
    push(SnapshotBuilder(100).self(entityAt(300, 0)));
    at(150);
    interp.beginFrame();
    EXPECT_EQ(interp.latestSelfRaw()->position, QPointF(300, 0));
    EXPECT_EQ(interp.sampleSelf()->position, QPointF(150, 0));
}

}  // namespace
}  // namespace game
