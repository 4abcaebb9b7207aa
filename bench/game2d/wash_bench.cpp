// The zone's colour wash over a whole world frame (1280 x 720, opaque), as the raster game surface
// applies it at every frame: one multiplied tint, a multiplied tint with the time of day's, and the
// safe zone's soft light with the time of day's.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <vector>

#include "game2d/canvas.h"
#include "support/bench_support.h"

namespace {

using Wash = game2d::Canvas::Wash;
using game2d::BlendMode;

const std::vector<std::vector<Wash>> kWashes = {
    {{QColor(255, 46, 106, 26), BlendMode::Multiply}},
    {{QColor(255, 46, 106, 26), BlendMode::Multiply}, {QColor(20, 40, 64, 60), BlendMode::Multiply}},
    {{QColor(255, 224, 176, 24), BlendMode::SoftLight}, {QColor(32, 26, 48, 36), BlendMode::Multiply}},
};

void BM_WashWorldFrame(benchmark::State& state) {
    QImage frame(1280, 720, QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x) line[x] = qRgb(x * 7 % 256, y * 5 % 256, (x + y) % 256);
    }
    const std::vector<Wash>& washes = kWashes[std::size_t(state.range(0))];
    QPainter painter(&frame);
    game2d::Canvas canvas(painter);
    for (auto _ : state) canvas.washColours(QRectF(frame.rect()), washes);
    state.SetItemsProcessed(state.iterations() * frame.width() * frame.height());
}

BENCHMARK(BM_WashWorldFrame)->ArgName("washes")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench_support::useGivenDisplay();
    QGuiApplication app(argc, argv);
    return bench_support::runBenchmarks(argc, argv);
}
