// The full-screen map's paint on the UI thread, in a view of the program's window size: a refresh as
// the viewer draws it every 120 ms while the player walks (the ground and zone tiles kept, the path and
// the player's dot drawn over them), a pan step and a zoom step as a drag or the wheel makes them (each
// target < 4 ms; the tiles a step needs are drawn on worker threads, and how long they take to arrive
// is reported beside), painting the whole map each time, opening the map (its first paint, and how
// long until its tiles are all in) and recording the walkable picture (once per map).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <vector>

#include "base/worker_pool.h"
#include "features/game/map/map_layers.h"
#include "features/game/map/minimap_background.h"
#include "features/game/map/minimap_painter.h"
#include "support/bench_support.h"
#include "world/pathfinding/poi.h"
#include "world/pathfinding/walkable_grid.h"

namespace {

constexpr int kViewW = 1280;
constexpr int kViewH = 720;

game_map::MinimapPainter busyPainter(double zoom) {
    game_map::MinimapPainter painter;
    painter.playerCm = QPointF(20, -1186);
    painter.pathCm = {{20, -1186}, {400, -1500}, {1200, -2600}, {4418, -2280}};
    painter.zoom = zoom;
    for (const nav::MobZoneBox& box : nav::kMobZoneBoxes())
        if (const auto poi = nav::poiById(box.id)) painter.labels.push_back({QPointF(poi->x, poi->y), poi->label, poi->id});
    painter.selectedZoneId = QStringLiteral("gangnam_station");
    return painter;
}

/// The view's transform at a zoom, about the view's centre, as the zoom buttons leave it.
QTransform zoomedAtCentre(double zoom) {
    return QTransform::fromTranslate(-kViewW / 2.0, -kViewH / 2.0) * QTransform::fromScale(zoom, zoom) *
           QTransform::fromTranslate(kViewW / 2.0, kViewH / 2.0);
}

/// One paint of the kept layers into `image`, timed.
double timedPaint(QImage& image, game_map::MapLayers& layers, const game_map::MinimapPainter& painter,
                  const QTransform& transform) {
    const auto start = std::chrono::steady_clock::now();
    {
        QPainter p(&image);
        layers.paint(p, painter, image.size(), 1, transform);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Lets the tiles drawn on the workers arrive, repainting as the viewer does on each arrival, until
/// none is left to draw; returns how long that took, in milliseconds.
double settle(QImage& image, game_map::MapLayers& layers, const game_map::MinimapPainter& painter,
              const QTransform& transform) {
    QElapsedTimer clock;
    clock.start();
    bool arrived = false;
    layers.onTilesReady = [&arrived] { arrived = true; };
    while (layers.busy() || arrived) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (std::exchange(arrived, false)) timedPaint(image, layers, painter, transform);
    }
    layers.onTilesReady = nullptr;
    return double(clock.nsecsElapsed()) / 1e6;
}

double medianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void BM_PaintWholeMap(benchmark::State& state) {
    const double zoom = double(state.range(0)) / 10;
    QImage image(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied);
    const game_map::MinimapPainter painter = busyPainter(zoom);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setTransform(zoomedAtCentre(zoom));
        painter.paint(p, image.size());
    }
}
BENCHMARK(BM_PaintWholeMap)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);

// What the viewer does every 120 ms while the player walks: the player has moved, the rest has not.
void BM_RefreshWhileWalking(benchmark::State& state) {
    const double zoom = double(state.range(0)) / 10;
    QImage image(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied);
    game_map::MinimapPainter painter = busyPainter(zoom);
    game_map::MapLayers layers;
    const QTransform transform = zoomedAtCentre(zoom);
    int step = 0;
    for (auto _ : state) {
        painter.playerCm = QPointF(20 + (step % 50) * 8, -1186 - (step % 50) * 6);
        painter.pathCm.front() = *painter.playerCm;
        ++step;
        image.fill(Qt::transparent);
        QPainter p(&image);
        layers.paint(p, painter, image.size(), 1, transform);
    }
    state.counters["layer_draws"] = layers.renderCount();
    state.SetLabel("target < 4 ms");
}
BENCHMARK(BM_RefreshWhileWalking)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);

// Opening the map: the first paint of new layers on the UI thread (target < 4 ms, within the frame the
// map opens in: the view's tiles go to the workers and fill in as they arrive), and beside it how long
// the workers take until the view is whole.
void BM_OpenMap(benchmark::State& state) {
    const double zoom = double(state.range(0)) / 10;
    QImage image(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied);
    const game_map::MinimapPainter painter = busyPainter(zoom);
    std::vector<double> whole;
    for (auto _ : state) {
        game_map::MapLayers layers;
        image.fill(Qt::transparent);
        state.SetIterationTime(timedPaint(image, layers, painter, zoomedAtCentre(zoom)));
        state.PauseTiming();
        whole.push_back(settle(image, layers, painter, zoomedAtCentre(zoom)));
        state.ResumeTiming();
    }
    state.counters["tiles_ready_median_ms"] = medianOf(whole);
    state.SetLabel("target < 4 ms");
}
BENCHMARK(BM_OpenMap)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond)->UseManualTime();

// A drag across the map at a zoom, 12 pixels a step back and forth: each step is one paint on the UI
// thread, while the tiles the drag uncovers arrive from the workers between steps as they would.
void BM_PanStep(benchmark::State& state) {
    const double zoom = double(state.range(0)) / 10;
    QImage image(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied);
    const game_map::MinimapPainter painter = busyPainter(zoom);
    game_map::MapLayers layers;
    QTransform transform = zoomedAtCentre(zoom);
    timedPaint(image, layers, painter, transform);
    settle(image, layers, painter, transform);
    // The translations a drag may reach: the painted area keeps covering the view.
    const double lowest = kViewW - kViewW * zoom;
    double step = -12;
    int stretched = 0;
    for (auto _ : state) {
        if (transform.dx() + step < lowest || transform.dx() + step > 0) step = -step;
        transform = transform * QTransform::fromTranslate(step, 0);
        state.SetIterationTime(timedPaint(image, layers, painter, transform));
        if (!layers.lastPaintWhole()) ++stretched;
        QCoreApplication::processEvents();
    }
    settle(image, layers, painter, transform);
    state.counters["stretched_steps"] = stretched;
    state.counters["tiles_drawn"] = layers.renderCount();
    state.SetLabel("target < 4 ms");
}
BENCHMARK(BM_PanStep)->Arg(14)->Arg(60)->Unit(benchmark::kMillisecond)->UseManualTime();

// A wheel step in or out about the view's centre (a factor of 1.2 between zoom 1 and 6): the paint on
// the UI thread, which stretches the tiles of the zoom before; then the time until the new zoom's
// tiles have all arrived from the workers.
void BM_ZoomStep(benchmark::State& state) {
    QImage image(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied);
    game_map::MinimapPainter painter = busyPainter(1);
    game_map::MapLayers layers;
    double zoom = 1;
    double factor = 1.2;
    timedPaint(image, layers, painter, zoomedAtCentre(zoom));
    settle(image, layers, painter, zoomedAtCentre(zoom));
    std::vector<double> ready;
    for (auto _ : state) {
        if (zoom * factor > 6.01 || zoom * factor < 0.99) factor = 1 / factor;
        zoom *= factor;
        painter.zoom = zoom;
        state.SetIterationTime(timedPaint(image, layers, painter, zoomedAtCentre(zoom)));
        state.PauseTiming();
        ready.push_back(settle(image, layers, painter, zoomedAtCentre(zoom)));
        state.ResumeTiming();
    }
    state.counters["tiles_ready_median_ms"] = medianOf(ready);
    state.SetLabel("target < 4 ms");
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

void BM_RecordWalkablePicture(benchmark::State& state) {
    const auto grid = nav::WalkableGrid::instance();
    for (auto _ : state) {
        QPicture picture = game_map::MinimapBackground::record(*grid);
        benchmark::DoNotOptimize(picture.size());
    }
}
BENCHMARK(BM_RecordWalkablePicture)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    base::limitToolkitPool();  // as the program runs
    return bench_support::runBenchmarks(argc, argv);
}
