// The full-screen map's paint, which runs on the UI thread every 120 ms while the player walks, in a
// view of the program's window size: a refresh as the viewer draws it (the ground and zone images kept,
// the path and the player's dot drawn over them; target < 4 ms), beside painting the whole map each
// time, drawing the kept images afresh (once per view size, zoom and look) and recording the walkable
// picture (once per map).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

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

// Drawing the kept images: once when the map opens and again after each zoom, pan or selection.
void BM_DrawKeptLayers(benchmark::State& state) {
    const double zoom = double(state.range(0)) / 10;
    QImage image(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied);
    const game_map::MinimapPainter painter = busyPainter(zoom);
    for (auto _ : state) {
        game_map::MapLayers layers;
        QPainter p(&image);
        layers.paint(p, painter, image.size(), 1, zoomedAtCentre(zoom));
    }
}
BENCHMARK(BM_DrawKeptLayers)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);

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
