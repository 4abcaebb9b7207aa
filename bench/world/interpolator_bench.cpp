// Sampling a full snapshot buffer for a busy zone: 99 monsters, 99 players, 6 town characters.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/manual_clock.h"
#include "world/render/snapshot_interpolator.h"

namespace {

// Snapshot stamps and the manual clock both count from this value, which puts them on one time
// line.
constexpr std::int64_t kBaseMs = 1'700'000'000'000;

// Positions agree with the velocities: snapshots are 50 ms apart, and a step of (5, -3) in 50 ms
// is (100, -60) per second.
zone::Snapshot busySnapshot(int index) {
    zone::Snapshot s;
    s.tick = static_cast<std::uint32_t>(index);
    s.receivedAt = QDateTime::fromMSecsSinceEpoch(kBaseMs + index * 50);
    std::vector<std::pair<std::uint16_t, zone::EntityState>> mobs;
    std::vector<std::pair<std::uint64_t, zone::EntityState>> players;
    std::vector<std::pair<std::uint16_t, zone::NpcSnap>> npcs;
    for (int i = 0; i < 99; ++i) {
        zone::EntityState m;
        m.position = QPointF(i * 37 + index * 5, i * 11 - index * 3);
        m.velocity = QPointF(100, -60);
        m.state = zone::ActorState::walk;
        // With the 30 snapshots pushed below, this falls from 100 to 71 and stays above zero.
        m.hp = 100 - index;
        m.maxHp = 100;
        mobs.emplace_back(static_cast<std::uint16_t>(2101 + i), m);
        zone::EntityState p = m;
        p.name = QStringLiteral("Player%1").arg(i);
        players.emplace_back(static_cast<std::uint64_t>(100 + i), p);
    }
    for (int i = 1; i <= 6; ++i) npcs.emplace_back(static_cast<std::uint16_t>(i), zone::NpcSnap{QPointF(i * 10, 0), {}, {}, 0, i});
    s.mobs = zone::IdMap<std::uint16_t, zone::EntityState>::fromRecords(std::move(mobs));
    s.players = zone::IdMap<std::uint64_t, zone::EntityState>::fromRecords(std::move(players));
    s.npcs = zone::IdMap<std::uint16_t, zone::NpcSnap>::fromRecords(std::move(npcs));
    return s;
}

/// One fixed step's worth of interpolation: the bracket, then every entity sampled once.
void BM_InterpolateFullBuffer(benchmark::State& state) {
    base::ManualClock clock(kBaseMs);
    game::SnapshotInterpolator interp(clock);
    for (int i = 0; i < 30; ++i) interp.push(busySnapshot(i));
    // The newest snapshot is stamped 1450 ms after the base and the clock stands at 1525 ms. The
    // clock is not moved again, so each iteration repeats the same work.
    clock.setWallMs(kBaseMs + 29 * 50 + 75);  // render time between the two newest snapshots
    for (auto _ : state) {
        interp.beginFrame();
        benchmark::DoNotOptimize(interp.sampleSelf());
        // The ids match those given out in busySnapshot(), so the lookups find their entities. One
        // iteration takes 205 samples: self, 99 monsters, 99 players and 6 town characters.
        // DoNotOptimize keeps the compiler from dropping the unused results.
        for (int i = 0; i < 99; ++i) {
            benchmark::DoNotOptimize(interp.sampleMob(2101 + i));
            benchmark::DoNotOptimize(interp.sampleRemotePlayer(static_cast<std::uint64_t>(100 + i)));
        }
        for (int i = 1; i <= 6; ++i) benchmark::DoNotOptimize(interp.sampleNpc(i));
    }
}
BENCHMARK(BM_InterpolateFullBuffer)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
