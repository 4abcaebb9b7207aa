// The full-screen map's paint, which runs on the UI thread every 120 ms while the player walks: the
// whole map with the cached walkable picture, against recording that picture once, and against
// the same paint without it (the diamond, zones, points and labels alone).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "features/game/map/minimap_background.h"
#include "features/game/map/minimap_painter.h"
#include "features/game/pathfinding/poi.h"
#include "features/game/pathfinding/walkable_grid.h"
#include "support/bench_support.h"

namespace {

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

void paintOnce(const game_map::MinimapPainter& painter, QImage& image, double zoom) {
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(zoom, zoom);
    painter.paint(p, image.size());
}

void BM_PaintWholeMap(benchmark::State& state) {
    const double zoom = double(state.range(0)) / 10;
    QImage image(960, 540, QImage::Format_ARGB32_Premultiplied);
    const game_map::MinimapPainter painter = busyPainter(zoom);
    for (auto _ : state) paintOnce(painter, image, zoom);
}
BENCHMARK(BM_PaintWholeMap)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);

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
    return bench_support::runBenchmarks(argc, argv);
}
