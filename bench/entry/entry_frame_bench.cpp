// Frames of the screens before play on the raster backend: the entry preview scene alone (one step
// and its drawing), the whole account-screen backdrop with the scene, its overlays and a panel, and
// the character list's animated cards (entrance, pulse and sprites). Each reports its median frame
// in milliseconds; the scene alone also its CPU per frame (all threads) and its target. Run from a
// release build: build/release/bench/entry/entry_frame_bench.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "base/event_loop.h"
#include "base/manual_clock.h"
#include "base/worker_pool.h"
#include "features/auth/entry_background.h"
#include "features/auth/entry_icons.h"
#include "features/auth/entry_preview_game.h"
#include "features/auth/entry_preview_surface.h"
#include "features/auth/entry_terminal.h"
#include "features/auth/entry_texts.h"
#include "features/character/roster_cards.h"
#include "game2d/canvas.h"
#include "support/bench_support.h"
#include "ui/motion.h"
#include "world/render/world_assets.h"

namespace {

using bench_support::median;

using Clock = std::chrono::steady_clock;

// The preview scene's frame must leave most of a 60 Hz frame to the screen around it.
constexpr double kPreviewTargetMs = 8;

/// CPU time of the whole process (every thread) in milliseconds.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

/// The machine's load averages, to read the figures beside.
std::string loadLabel() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) return "load unknown";
    const QList<QByteArray> parts = file.readAll().split(' ');
    if (parts.size() < 3) return "load unknown";
    return "load " + parts[0].toStdString() + " " + parts[1].toStdString() + " " + parts[2].toStdString();
}

/// Runs `frame` per iteration and reports its median in milliseconds.
template <typename Frame>
void timeFrames(benchmark::State& state, Frame&& frame) {
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        frame();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.counters["median_ms"] = median(times);
}

/// Steps the manual clock until `done`, letting the page decodes on worker threads finish.
bool settle(base::ManualClock& clock, const std::function<bool()>& done) {
    QElapsedTimer wait;
    wait.start();
    while (!done() && wait.elapsed() < 30000) {
        clock.advance(16);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        base::flushPostedEvents();
    }
    return done();
}

void BM_PreviewScene(benchmark::State& state) {
    base::ManualClock clock;
    ui::Motion::setTimeSource(clock, clock);
    entry::EntryPreviewGame scene(clock);
    scene.setCanvasSize(QSizeF(1280, 720));
    scene.attach();
    if (!settle(clock, [&] {
            scene.updateTree(1.0 / 60);
            return scene.ready();
        })) {
        state.SkipWithError("the scene did not load");
        return;
    }
    for (int i = 0; i < 300; ++i) scene.updateTree(1.0 / 60);  // into the hunt
    QImage target(1280, 720, QImage::Format_ARGB32_Premultiplied);
    const double cpuStart = processCpuMs();
    timeFrames(state, [&] {
        scene.updateTree(1.0 / 60);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        game2d::Canvas canvas(painter);
        scene.renderTree(canvas);
    });
    // The process's CPU per frame, all threads: above the wall time when the toolkit spreads work over
    // its pool, below it when the frame waits for one.
    state.counters["cpu_ms"] =
        (processCpuMs() - cpuStart) / double(std::max<std::int64_t>(1, state.iterations()));
    state.counters["target_ms"] = kPreviewTargetMs;
    state.counters["monsters"] = double(scene.mobs().size());
    state.SetLabel(loadLabel() + ", target: median < 8 ms wall");
    ui::Motion::resetTimeSource();
}

/// The account screen as the window shows it: backdrop image, scene, overlays and the panel.
void BM_AccountBackdrop(benchmark::State& state) {
    base::ManualClock clock;
    ui::Motion::setTimeSource(clock, clock);
    ui::Motion::setReducedOverride(false);
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    const l10n::Lang lang = l10n::Lang::En;
    column->addWidget(new entry::EntryTerminalHeader(lang, entry_texts::kProduct.in(lang),
                                                     entry_texts::kTagline.in(lang), entry_icons::globe));
    column->addWidget(new entry::EntryPrimaryButton(entry_texts::kLogIn.in(lang), entry_icons::globe));
    entry::EntryBackgroundOptions options;
    options.livePreview = true;
    options.assetRoot = QStringLiteral(VIRNAK_ASSET_DIR);
    entry::EntryBackground backdrop(lang, form, options);
    backdrop.resize(1280, 720);
    backdrop.show();
    if (!settle(clock, [&] { return backdrop.preview()->game() && backdrop.preview()->game()->ready(); })) {
        state.SkipWithError("the scene did not load");
        return;
    }
    QImage target(1280, 720, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 60; ++i) {
        clock.advance(16);
        backdrop.render(&target);
    }
    const double cpuStart = processCpuMs();
    timeFrames(state, [&] {
        clock.advance(16);  // steps the scene and the backdrop's motion
        backdrop.render(&target);
    });
    state.counters["cpu_ms"] =
        (processCpuMs() - cpuStart) / double(std::max<std::int64_t>(1, state.iterations()));
    state.SetLabel(loadLabel());
    ui::Motion::setReducedOverride(std::nullopt);
    ui::Motion::resetTimeSource();
}

/// Five character cards and the create card in the wide roster grid, entering and pulsing.
void BM_RosterCards(benchmark::State& state) {
    base::ManualClock clock;
    ui::Motion::setTimeSource(clock, clock);
    ui::Motion::setReducedOverride(false);
    QWidget roster;
    roster.resize(1280, 720);
    auto* grid = new QGridLayout(&roster);
    grid->setContentsMargins(28, 66, 28, 72);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    const char* names[] = {"Ann", "Bo", "Cyra", "Dax", "Eun"};
    for (int i = 0; i < 5; ++i) {
        const character::Character c(
            QStringLiteral("c%1").arg(i), QString::fromLatin1(names[i]),
            i % 2 ? character::CharacterGender::male : character::CharacterGender::female, 0, 3 + 4 * i);
        grid->addWidget(new character::RosterCard(QStringLiteral(VIRNAK_ASSET_DIR), l10n::Lang::En, c, i,
                                                  i == 1, character::RosterCardActions{}),
                        i / 2, i % 2);
    }
    grid->addWidget(new character::CreateCharacterCard(l10n::Lang::En, 5, 6), 2, 1);
    grid->setRowStretch(3, 1);
    roster.show();
    QImage target(1280, 720, QImage::Format_ARGB32_Premultiplied);
    timeFrames(state, [&] {
        clock.advance(16);  // the entrances, pulses and sprite clocks step
        target.fill(QColor(6, 19, 29));
        roster.render(&target);
    });
    ui::Motion::setReducedOverride(std::nullopt);
    ui::Motion::resetTimeSource();
}

}  // namespace

BENCHMARK(BM_PreviewScene)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(BM_AccountBackdrop)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(BM_RosterCards)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    base::limitToolkitPool();  // as the program runs
    game::WorldAssets::setRoot(QStringLiteral(VIRNAK_ASSET_DIR));
    return bench_support::runBenchmarks(argc, argv);
}
