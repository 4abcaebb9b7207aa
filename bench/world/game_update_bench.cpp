// One full update of the game object over a busy zone: 99 monsters and 99 other players with their
// labels and bars, pushed apart by the visual separation, and the player walking.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "base/manual_clock.h"
#include "support/bench_support.h"
#include "world/iso_hunt_game.h"
#include "world/iso_hunt_world.h"
#include "world/render/player_component.h"
#include "world/render/snapshot_interpolator.h"
#include "world/render/world_assets.h"

namespace {

// Both crowds and the walking player are placed relative to this point, so moving it moves the
// whole scene together.
const QPointF kCentre(20, -1186);

// Builds a snapshot from the phase alone: the local player stands on a circle of radius 100 around
// kCentre, and its velocity is the derivative by phase, so it points along the circle. Nothing is
// random, so equal phases give equal crowds.
zone::Snapshot busyZone(std::uint32_t tick, const QDateTime& now, double phase) {
    zone::Snapshot s;
    s.tick = tick;
    s.receivedAt = now;
    s.self.position = kCentre + QPointF(100 * std::cos(phase), 100 * std::sin(phase));
    s.self.velocity = QPointF(-100 * std::sin(phase), 100 * std::cos(phase));
    s.self.state = zone::ActorState::walk;
    s.self.hp = s.self.maxHp = 500;
    std::vector<std::pair<std::uint16_t, zone::EntityState>> mobs;
    std::vector<std::pair<std::uint64_t, zone::EntityState>> players;
    for (int i = 0; i < 99; ++i) {
        zone::EntityState m;
        // The 99 monsters fill 11 columns by 9 rows, 90 apart: i = 98 gives column 10 and row 8,
        // an offset of (400, 320) before the sway. Adding i to the phase keeps neighbours from
        // swaying in step.
        m.position = kCentre + QPointF((i % 11) * 90.0 - 500, (i / 11) * 90.0 - 400 + 20 * std::sin(phase + i));
        m.velocity = QPointF(30, 0);
        m.state = i % 3 ? zone::ActorState::walk : zone::ActorState::idle;
        m.archetype = i % 41;
        m.hp = 50 + i;
        m.maxHp = 200;
        m.level = 1 + i % 30;
        mobs.push_back({std::uint16_t(2101 + i), m});
        zone::EntityState p;
        // Players stand in small crowds so that the separation has work to do.
        p.position = kCentre + QPointF((i % 9) * 25.0 - 100, (i / 9) * 25.0 - 120);
        p.state = zone::ActorState::idle;
        p.hp = p.maxHp = 300;
        p.level = 10 + i % 50;
        p.name = QStringLiteral("player_%1").arg(i);
        players.push_back({std::uint64_t(1000 + i), p});
    }
    s.mobs = zone::IdMap<std::uint16_t, zone::EntityState>::fromRecords(std::move(mobs));
    s.players = zone::IdMap<std::uint64_t, zone::EntityState>::fromRecords(std::move(players));
    return s;
}

void BM_GameUpdateBusyZone(benchmark::State& state) {
    game::WorldAssets::setRoot(QStringLiteral(VIRNAK_ASSET_DIR));
    base::ManualClock clock;
    game::IsoHuntGame game(game::IsoHuntGameEnv{clock, clock}, [] {}, [](bool, int, int, int) {}, [](int, int) {},
                           character::CharacterGender::male, QStringLiteral("Bench"));
    game.setCanvasSize(QSizeF(1280, 720));
    game.attach();
    // Snapshots are built ahead; a frame only stamps one with its arrival time.
    std::vector<zone::Snapshot> ring;
    // Phases run from 0 to 2.95, a little under half a turn. The tick and time passed here are
    // replaced in frame().
    for (int i = 0; i < 60; ++i) ring.push_back(busyZone(0, clock.now(), i * 0.05));
    std::uint32_t tick = 0;
    const auto frame = [&] {
        clock.advance(17);
        // A copy is sent, so the ring stays intact for the next pass. The index uses tick before
        // it is raised: the first frame sends ring[0] as tick 1, and the 61st sends ring[0] again
        // as tick 61.
        zone::Snapshot s = ring[tick % ring.size()];
        s.tick = ++tick;
        s.receivedAt = clock.now();
        game.interpolator().push(std::move(s));
        game.update(1.0 / 60.0);
    };
    QElapsedTimer wait;
    wait.start();
    // The limit runs on real time, while the manual clock moves 17 ms for each frame. Processing
    // events and sleeping briefly lets queued and background work go on between frames.
    while ((game.isoWorld().mobs.size() < 99 || game.isoWorld().remotePcs.size() < 99 || !game.player()) &&
           wait.elapsed() < 60000) {
        QCoreApplication::processEvents();
        frame();
        QThread::msleep(1);
    }
    if (game.isoWorld().mobs.size() < 99 || game.isoWorld().remotePcs.size() < 99) {
        state.SkipWithError("the busy zone did not fill");
        return;
    }
    // Two full passes through the ring, outside the timed loop.
    for (int i = 0; i < 120; ++i) frame();  // sheets settle
    // The measured time includes copying and pushing the snapshot as well as the update.
    for (auto _ : state) frame();
    state.counters["mobs"] = double(game.isoWorld().mobs.size());
    state.counters["players"] = double(game.isoWorld().remotePcs.size());
}

}  // namespace

BENCHMARK(BM_GameUpdateBusyZone)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    // Qt picks its platform plugin while the application object is constructed, so this has to be
    // set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench_support::runBenchmarks(argc, argv);
}
