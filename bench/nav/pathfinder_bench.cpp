// Routes on the generated main map: the longest one across it and a typical short walk. The game
// world plans them on the UI thread, so a long route must stay well inside a frame (target < 1 ms).
#include <benchmark/benchmark.h>

#include "support/bench_support.h"
#include "world/pathfinding/astar.h"
#include "world/pathfinding/pathfinder.h"
#include "world/pathfinding/poi.h"

namespace {

const nav::WalkableGrid& mainGrid() {
    static const auto grid = [] {
        auto g = nav::WalkableGrid::_loadFor(QStringLiteral("virnak_2km"));
        g->componentOf(0, 0);  // labels and clearance are computed once per grid, not per route
        g->hasClearance(1, 1);
        return g;
    }();
    return *grid;
}

QPointF poiPoint(const char* id) {
    const auto poi = nav::poiById(QLatin1String(id));
    return {poi->x, poi->y};
}

void runRoute(benchmark::State& state, QPointF from, QPointF to, const char* target = "target < 1 ms") {
    const nav::WalkableGrid& grid = mainGrid();
    std::size_t waypoints = 0;
    for (auto _ : state) {
        const auto route = nav::Pathfinder::findWaypointsCm(grid, from, to);
        waypoints = route.size();
        benchmark::DoNotOptimize(route.data());
    }
    state.counters["waypoints"] = static_cast<double>(waypoints);
    state.SetLabel(std::string(target) + (*target ? "; " : "") + bench_support::loadLabel());
}

// Corner to corner of the walkable map, the farthest two points a walk can join.
void BM_LongestRouteCornerToCorner(benchmark::State& state) {
    runRoute(state, QPointF(-9400, -9400), QPointF(9400, 9400));
}
void BM_LongestRouteCornerToCornerBack(benchmark::State& state) {
    runRoute(state, QPointF(9400, 9400), QPointF(-9400, -9400));
}
void BM_LongestRouteOtherDiagonal(benchmark::State& state) {
    runRoute(state, QPointF(9400, -9400), QPointF(-9400, 9400));
}
// The two points of interest farthest apart.
void BM_FarthestPointsOfInterest(benchmark::State& state) {
    runRoute(state, poiPoint("dongdaemun_proposal_wall"), poiPoint("kwanak_lucky"));
}
// A walk of a few metres from the safe zone to the practice field.
void BM_TypicalShortRoute(benchmark::State& state) {
    runRoute(state, poiPoint("safe"), poiPoint("practice"), "");
}

// The cell search alone, without resolving the ends and pulling the string, for the longest route.
void BM_LongestRouteSearchOnly(benchmark::State& state) {
    const nav::WalkableGrid& grid = mainGrid();
    const auto [sx, sy] = grid.cmToCell(-9400, -9400);
    const auto [gx, gy] = grid.cmToCell(9400, 9400);
    for (auto _ : state) benchmark::DoNotOptimize(nav::AStar(grid).findPath(sx, sy, gx, gy).size());
}

BENCHMARK(BM_LongestRouteSearchOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongestRouteCornerToCorner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongestRouteCornerToCornerBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongestRouteOtherDiagonal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FarthestPointsOfInterest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypicalShortRoute)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
