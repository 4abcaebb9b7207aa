// 1300 live combat particles and 24 large skill sprites, stepped and drawn on our engine (raster
// and OpenGL backends) beside the same load drawn directly on SDL2's renderer, frame by frame in
// turn in one run. Reports each renderer's median frame time and the engine/SDL2 ratios.
// Run under an X display (VIRNAK_TEST_DISPLAY or DISPLAY); VIRNAK_BENCH_DUMP=<folder> saves a frame of each.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "base/worker_pool.h"
#include "effects_load.h"
#include "game2d/canvas.h"
#include "game2d/gl_offscreen_target.h"
#include "sdl_effects_reference.h"
#include "support/bench_support.h"

namespace {

using bench_support::median;
using bench_support::timed;

using effects_bench::EffectsScene;
using effects_bench::SdlEffectsReference;

const QColor kBackground(20, 28, 24);

/// The three renderers in turn, so that load from elsewhere on the machine falls on all alike.
void BM_Effects_SideBySide(benchmark::State& state) {
    auto rasterScene = EffectsScene::create();
    auto glScene = EffectsScene::create();
    auto gl = game2d::GlOffscreenTarget::create(QSize(effects_bench::kViewW, effects_bench::kViewH));
    auto ref = SdlEffectsReference::create();
    if (!rasterScene || !glScene || !gl || !ref) {
        state.SkipWithError("needs the generated atlases, OpenGL and SDL2 on this display");
        return;
    }
    QImage target(effects_bench::kViewW, effects_bench::kViewH, QImage::Format_RGB32);
    std::vector<double> raster, opengl, sdl;
    int drawCalls = 0;
    for (auto _ : state) {
        timed(raster, [&] {
            rasterScene->step();
            game2d::drawRaster(target, [&](game2d::Canvas& c) { rasterScene->game().renderTree(c); }, kBackground);
        });
        timed(opengl, [&] {
            glScene->step();
            gl->draw([&](game2d::Canvas& c) { glScene->game().renderTree(c); }, kBackground);
        });
        drawCalls = gl->batchDrawer().lastFrameDrawCalls();
        timed(sdl, [&] { ref->frame(); });
    }
    const double r = median(raster), g = median(opengl), s = median(sdl);
    state.SetLabel(std::string("SDL2 renderer: ") + ref->rendererName() + "; target raster_vs_sdl2 <= 0.5; " +
                   bench_support::loadLabel());
    state.counters["raster_median_ms"] = r;
    state.counters["opengl_median_ms"] = g;
    state.counters["sdl2_median_ms"] = s;
    state.counters["raster_vs_sdl2"] = s > 0 ? r / s : 0;
    state.counters["opengl_vs_sdl2"] = s > 0 ? g / s : 0;
    state.counters["opengl_draw_calls"] = drawCalls;
    state.counters["live_particles"] = glScene->liveParticles();
}

// The raster frame alone, for profiling it apart from the OpenGL renderers.
void BM_Effects_RasterAlone(benchmark::State& state) {
    auto scene = EffectsScene::create();
    if (!scene) {
        state.SkipWithError("generated atlases missing");
        return;
    }
    QImage target(effects_bench::kViewW, effects_bench::kViewH, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        scene->step();
        game2d::drawRaster(target, [&](game2d::Canvas& c) { scene->game().renderTree(c); }, kBackground);
    }
}

void BM_Effects_Step(benchmark::State& state) {
    auto scene = EffectsScene::create();
    if (!scene) {
        state.SkipWithError("generated atlases missing");
        return;
    }
    for (auto _ : state) scene->step();
}

BENCHMARK(BM_Effects_SideBySide)->Unit(benchmark::kMillisecond)->MinTime(5)->UseRealTime();
BENCHMARK(BM_Effects_RasterAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Effects_Step)->Unit(benchmark::kMicrosecond)->UseRealTime();

void dumpFrames(const QString& dir) {
    auto scene = EffectsScene::create();
    if (!scene) return;
    for (int i = 0; i < 90; ++i) scene->step();
    QImage raster(effects_bench::kViewW, effects_bench::kViewH, QImage::Format_ARGB32_Premultiplied);
    game2d::drawRaster(raster, [&](game2d::Canvas& c) { scene->game().renderTree(c); }, kBackground);
    raster.save(dir + "/effects_raster.png");
    if (auto gl = game2d::GlOffscreenTarget::create(QSize(effects_bench::kViewW, effects_bench::kViewH))) {
        gl->draw([&](game2d::Canvas& c) { scene->game().renderTree(c); }, kBackground);
        gl->grab().save(dir + "/effects_opengl.png");
    }
    if (auto ref = SdlEffectsReference::create()) {
        for (int i = 0; i < 90; ++i) ref->frame();
        ref->lastFrame().save(dir + "/effects_sdl2.png");
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench_support::useGivenDisplay();
    QGuiApplication app(argc, argv);
    base::limitToolkitPool();  // as the program runs
    if (const char* dir = std::getenv("VIRNAK_BENCH_DUMP")) dumpFrames(QString::fromLocal8Bit(dir));
    return bench_support::runBenchmarks(argc, argv);
}
