// A busy zone frame of the world (the main map, 25 to 400 moving monsters and players, 6 town
// characters, decor opening around the player, names and HP bars) on the raster and OpenGL backends,
// beside the same frame written directly on SDL2's accelerated renderer and on its software renderer at
// the same actor count, in one run. Reports each median and the ratios of ours to both references, with
// the raster target beside them. Run from a release build under an X display (VIRNAK_TEST_DISPLAY or DISPLAY);
// VIRNAK_BENCH_DUMP=<folder> also saves one frame of each as PNG.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "base/worker_pool.h"
#include "busy_zone.h"
#include "game2d/canvas.h"
#include "game2d/gl_offscreen_target.h"
#include "sdl_world_reference.h"
#include "support/bench_support.h"

namespace {

using bench_support::median;
using bench_support::timed;

/// The raster frame may cost at most this share of the SDL2 reference's at every actor count.
constexpr double kRasterTarget = 0.5;

/// One zone per backend and actor count, loaded once.
busy::BusyZone& zoneFor(int which, int actors) {
    static std::map<std::pair<int, int>, std::unique_ptr<busy::BusyZone>> zones;
    auto& zone = zones[{which, actors}];
    if (!zone) zone = busy::BusyZone::load(actors);
    return *zone;
}

/// The four renderers frame by frame in turn, so that load from elsewhere on the machine falls on
/// all alike. A frame is one fixed step of the zone and its drawing; the argument is the number of
/// moving actors. The raster frame is held against both references: SDL2's accelerated renderer (under
/// a virtual display OpenGL emulated in software on every core, which slows down the more the machine
/// is loaded) and SDL2's own software renderer, which draws on one thread. The raster frame hands large
/// fills to the toolkit's threads, so it may use more than one core: bench/performance-figures also runs
/// this bench pinned to one core, where every renderer has the same single core.
void BM_BusyZone_SideBySide(benchmark::State& state) {
    const int actors = int(state.range(0));
    auto gl = game2d::GlOffscreenTarget::create(QSize(busy::kViewW, busy::kViewH));
    busy::BusyZone& rasterZone = zoneFor(0, actors);
    busy::BusyZone& glZone = zoneFor(1, actors);
    auto ref = busy::SdlWorldReference::create(rasterZone);
    auto soft = busy::SdlWorldReference::create(rasterZone, busy::SdlWorldReference::Renderer::software);
    if (!gl || !ref || !soft) {
        state.SkipWithError("needs OpenGL and SDL2 on this display");
        return;
    }
    QImage target(busy::kViewW, busy::kViewH, QImage::Format_RGB32);
    std::vector<double> raster, opengl, sdl, sdlSoftware;
    for (auto _ : state) {
        timed(raster, [&] {
            rasterZone.step();
            game2d::drawRaster(target, [&](game2d::Canvas& c) { rasterZone.game().renderTree(c); }, Qt::black);
        });
        timed(opengl, [&] {
            glZone.step();
            gl->draw([&](game2d::Canvas& c) { glZone.game().renderTree(c); }, Qt::black);
        });
        timed(sdl, [&] { ref->frame(); });
        timed(sdlSoftware, [&] { soft->frame(); });
    }
    const double r = median(raster), o = median(opengl), s = median(sdl), sw = median(sdlSoftware);
    const double ratio = s > 0 ? r / s : 0;
    const double softwareRatio = sw > 0 ? r / sw : 0;
    const bool meets = ratio <= kRasterTarget && softwareRatio <= kRasterTarget;
    state.SetLabel(std::string(meets ? "meets" : "MISSES") + " raster/SDL2 <= 0.5 against both; SDL2 renderers: " +
                   ref->rendererName() + ", " + soft->rendererName());
    state.counters["raster_median_ms"] = r;
    state.counters["opengl_median_ms"] = o;
    state.counters["sdl2_median_ms"] = s;
    state.counters["sdl2_software_median_ms"] = sw;
    state.counters["raster_over_sdl2"] = ratio;
    state.counters["raster_over_sdl2_software"] = softwareRatio;
    state.counters["raster_target"] = kRasterTarget;
    state.counters["opengl_over_sdl2"] = s > 0 ? o / s : 0;
    state.counters["draw_calls"] = gl->batchDrawer().lastFrameDrawCalls();
}

BENCHMARK(BM_BusyZone_SideBySide)
    ->ArgName("actors")
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5)
    ->UseRealTime();

// The raster frame alone, for profiling it apart from the OpenGL renderers.
void BM_BusyZone_RasterAlone(benchmark::State& state) {
    busy::BusyZone& zone = zoneFor(0, int(state.range(0)));
    QImage target(busy::kViewW, busy::kViewH, QImage::Format_RGB32);
    for (auto _ : state) {
        zone.step();
        game2d::drawRaster(
            target, [&](game2d::Canvas& c) { zone.game().renderTree(c); }, Qt::black);
    }
}

BENCHMARK(BM_BusyZone_RasterAlone)
    ->ArgName("actors")
    ->Arg(25)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// Saves one frame of each renderer as PNG files in `dir`, to look at what is measured.
void dumpFrames(const QString& dir) {
    busy::BusyZone& zone = zoneFor(0, busy::kActors);
    QImage raster(busy::kViewW, busy::kViewH, QImage::Format_ARGB32_Premultiplied);
    game2d::drawRaster(raster, [&](game2d::Canvas& c) { zone.game().renderTree(c); }, Qt::black);
    raster.save(dir + "/busy_zone_raster.png");
    if (auto gl = game2d::GlOffscreenTarget::create(QSize(busy::kViewW, busy::kViewH))) {
        gl->draw([&](game2d::Canvas& c) { zone.game().renderTree(c); }, Qt::black);
        gl->grab().save(dir + "/busy_zone_opengl.png");
    }
    if (auto ref = busy::SdlWorldReference::create(zone)) {
        ref->frame();
        ref->lastFrame().save(dir + "/busy_zone_sdl2.png");
    }
    if (auto ref = busy::SdlWorldReference::create(zone, busy::SdlWorldReference::Renderer::software)) {
        ref->frame();
        ref->lastFrame().save(dir + "/busy_zone_sdl2_software.png");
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
