// The stress scene on our engine (raster and OpenGL backends) beside the same scene written
// directly on SDL2's renderer, in one run. Each benchmark reports the median frame time.
// Run under an X display (VIRNAK_TEST_DISPLAY or DISPLAY) for the OpenGL and SDL2 cases;
// VIRNAK_BENCH_DUMP=<folder> also saves one frame of each as PNG.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "game2d/canvas.h"
#include "game2d/gl_offscreen_target.h"
#include "sdl_reference.h"
#include "stress_assets.h"
#include "stress_scene.h"
#include "support/bench_support.h"

namespace {

using bench_support::median;
using bench_support::timed;

using Clock = std::chrono::steady_clock;

/// Times each iteration of `frame` and reports the median in milliseconds.
template <class Frame>
void timeFrames(benchmark::State& state, Frame&& frame) {
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = Clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    if (ms.empty()) return;
    std::nth_element(ms.begin(), ms.begin() + long(ms.size() / 2), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
}

void BM_StressScene_Raster(benchmark::State& state) {
    stress::StressScene scene;
    QImage target(stress::kViewW, stress::kViewH, QImage::Format_ARGB32_Premultiplied);
    timeFrames(state, [&] {
        scene.step();
        game2d::drawRaster(target, [&](game2d::Canvas& c) { scene.game().renderTree(c); }, Qt::black);
        benchmark::DoNotOptimize(target.constBits());
    });
}

void BM_StressScene_OpenGL(benchmark::State& state) {
    auto gl = game2d::GlOffscreenTarget::create(QSize(stress::kViewW, stress::kViewH));
    if (!gl) {
        state.SkipWithError("no OpenGL on this display");
        return;
    }
    stress::StressScene scene;
    timeFrames(state, [&] {
        scene.step();
        gl->draw([&](game2d::Canvas& c) { scene.game().renderTree(c); }, Qt::black);
    });
    state.counters["draw_calls"] = gl->batchDrawer().lastFrameDrawCalls();
}

void BM_StressScene_Sdl2Reference(benchmark::State& state) {
    auto ref = stress::SdlReference::create();
    if (!ref) {
        state.SkipWithError("SDL2 cannot open a renderer on this display");
        return;
    }
    state.SetLabel(ref->rendererName());
    timeFrames(state, [&] { ref->frame(); });
}

/// The three renderers frame by frame in turn, so that load from elsewhere on the machine
/// falls on all three alike; reports each one's median frame time.
void BM_StressScene_SideBySide(benchmark::State& state) {
    auto gl = game2d::GlOffscreenTarget::create(QSize(stress::kViewW, stress::kViewH));
    auto ref = stress::SdlReference::create();
    if (!gl || !ref) {
        state.SkipWithError("needs OpenGL and SDL2 on this display");
        return;
    }
    stress::StressScene rasterScene, glScene;
    QImage target(stress::kViewW, stress::kViewH, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> raster, opengl, sdl;
    for (auto _ : state) {
        timed(raster, [&] {
            rasterScene.step();
            game2d::drawRaster(target, [&](game2d::Canvas& c) { rasterScene.game().renderTree(c); }, Qt::black);
        });
        timed(opengl, [&] {
            glScene.step();
            gl->draw([&](game2d::Canvas& c) { glScene.game().renderTree(c); }, Qt::black);
        });
        timed(sdl, [&] { ref->frame(); });
    }
    state.SetLabel(std::string("SDL2 renderer: ") + ref->rendererName());
    state.counters["raster_median_ms"] = median(raster);
    state.counters["opengl_median_ms"] = median(opengl);
    state.counters["sdl2_median_ms"] = median(sdl);
}

BENCHMARK(BM_StressScene_SideBySide)->Unit(benchmark::kMillisecond)->MinTime(5)->UseRealTime();
BENCHMARK(BM_StressScene_Raster)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(BM_StressScene_OpenGL)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(BM_StressScene_Sdl2Reference)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

}  // namespace

/// Saves one frame of each renderer as PNG files in `dir`, to look at what is measured.
void dumpFrames(const QString& dir) {
    stress::StressScene scene;
    for (int i = 0; i < 30; ++i) scene.step();
    QImage raster(stress::kViewW, stress::kViewH, QImage::Format_ARGB32_Premultiplied);
    game2d::drawRaster(raster, [&](game2d::Canvas& c) { scene.game().renderTree(c); }, Qt::black);
    raster.save(dir + "/stress_raster.png");
    if (auto gl = game2d::GlOffscreenTarget::create(QSize(stress::kViewW, stress::kViewH))) {
        gl->draw([&](game2d::Canvas& c) { scene.game().renderTree(c); }, Qt::black);
        gl->grab().save(dir + "/stress_opengl.png");
    }
    if (auto ref = stress::SdlReference::create()) {
        for (int i = 0; i < 30; ++i) ref->frame();
        ref->lastFrame().save(dir + "/stress_sdl2.png");
    }
}

int main(int argc, char** argv) {
    // A real display gives OpenGL and SDL2 a renderer; without one only the raster case runs.
    bench_support::useGivenDisplay();
    QGuiApplication app(argc, argv);
    if (const char* dir = std::getenv("VIRNAK_BENCH_DUMP")) dumpFrames(QString::fromLocal8Bit(dir));
    return bench_support::runBenchmarks(argc, argv);
}
