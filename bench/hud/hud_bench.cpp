// The HUD over a busy game page, in a release build: the game's view with the HUD overlay, connected
// through the zone session to the in-process zone peer on loopback, with 99 monsters and 99 scripted
// players around the spawn, everything on one manual clock. Each frame steps the zone and the game by
// 16 ms, then paints the world and the HUD each into an image of the page's size and times them apart.
// Reports each median, the HUD's share of the frame and whether the HUD meets its target (< 2 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/manual_clock.h"
#include "base/worker_pool.h"
#include "features/game/hud/game_hud_overlay.h"
#include "game2d/canvas.h"
#include "game2d/gl_offscreen_target.h"
#include "game2d/view/game_view.h"
#include "state/zone_session_controller.h"
#include "support/bench_support.h"
#include "support/zone_session_game.h"
#include "ui/motion.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"
#include "world/iso_hunt_world.h"
#include "world/render/player_component.h"
#include "world/render/world_assets.h"
#include "zone_test_peer.h"
#include "zone_world.h"

namespace {

using bench_support::median;
using bench_support::timed;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kHudTargetMs = 2.0;
const QPointF kSpawn(20, -1186);  // the safe zone of the main map

/// The busy page, built once: peer, zone world, session, game, view and HUD.
class BusyPage {
public:
    static BusyPage* instance() {
        // Built on first use; a page that cannot start is none.
        [[maybe_unused]] static const bool made = [] {
            held() = std::make_unique<BusyPage>();
            if (!held()->start()) held().reset();
            return true;
        }();
        return held().get();
    }
    /// Ends the page while the application still lives: its widgets cannot outlive it.
    static void release() { held().reset(); }
    static std::unique_ptr<BusyPage>& held() {
        static std::unique_ptr<BusyPage> page;
        return page;
    }

    ~BusyPage() {
        overlay_ = nullptr;
        navigator_.reset();
        game_.reset();
        session_.reset();
        world_.reset();
        ui::Motion::resetTimeSource();
    }

    /// One frame of 16 ms: the peer's world, the session and the game move on.
    void frame() {
        clock_.advance(16);
        for (int i = 0; i < 3; ++i) {
            peer_.poll();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
    }

    void paintWorld(QImage& target) {
        game2d::drawRaster(target, [&](game2d::Canvas& c) { game_->renderTree(c); }, Qt::black);
    }
    void paintHud(QImage& target) {
        target.fill(Qt::transparent);
        overlay_->render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    int mobs() const { return int(game_->isoWorld().mobs.size()); }

private:
    bool start() {
        game::WorldAssets::setRoot(QStringLiteral(VIRNAK_ASSET_DIR));
        ui::Motion::setTimeSource(clock_, clock_);
        if (!peer_.start()) return false;
        zonepeer::ZoneWorldLayout layout;
        layout.spawn = kSpawn;
        layout.monsterCount = 99;
        layout.monsterSpread = 900;
        layout.wandererCount = 99;
        layout.wandererSpread = 900;
        world_ = std::make_unique<zonepeer::ZoneWorld>(peer_, clock_, 7, layout);
        world_->start();
        session_ = std::make_unique<zone::ZoneSessionController>(clock_, clock_);
        game_ = testing_support::makeSessionGame(clock_, *session_, character::CharacterGender::male);
        if (!testing_support::connectSessionGame(*session_, peer_, *game_)) return false;
        navigator_ = std::make_unique<ui::Navigator>();
        navigator_->resize(kWidth, kHeight);
        view_ = new game2d::GameView(*game_, clock_, clock_, game2d::GameView::Backend::Raster);
        navigator_->push({}, view_);
        navigator_->show();
        if (!runUntil([this] { return game_->player() != nullptr && game_->player()->serverDriven(); })) return false;
        if (!runUntil([this] { return game_->selfState().has_value(); })) return false;
        overlay_ = new hud::GameHudOverlay(*game_, l10n::Lang::En, {}, nullptr, view_->hudLayer());
        overlay_->show();
        // The zone fills: every monster and hunter near the spawn is in the world, the HUD has settled.
        runUntil([this] { return mobs() >= 90; });
        for (int i = 0; i < 120; ++i) frame();
        return true;
    }

    bool runUntil(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > 60000) return false;
            frame();
        }
        return true;
    }

    base::ManualClock clock_;
    zonepeer::ZoneTestPeer peer_{clock_};
    std::unique_ptr<zonepeer::ZoneWorld> world_;
    std::unique_ptr<zone::ZoneSessionController> session_;
    std::unique_ptr<game::IsoHuntGame> game_;
    std::unique_ptr<ui::Navigator> navigator_;
    game2d::GameView* view_ = nullptr;
    hud::GameHudOverlay* overlay_ = nullptr;
};

/// The world and the HUD painted frame by frame, each timed on its own.
void BM_HudOverBusyPage(benchmark::State& state) {
    BusyPage* page = BusyPage::instance();
    if (!page) {
        state.SkipWithError("the busy page did not come up (zone peer, assets)");
        return;
    }
    QImage world(kWidth, kHeight, QImage::Format_RGB32);
    QImage hud(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> worldMs, hudMs;
    for (auto _ : state) {
        page->frame();
        timed(worldMs, [&] { page->paintWorld(world); });
        timed(hudMs, [&] { page->paintHud(hud); });
    }
    const double w = median(worldMs), h = median(hudMs);
    state.counters["world_median_ms"] = w;
    state.counters["hud_median_ms"] = h;
    state.counters["hud_target_ms"] = kHudTargetMs;
    state.counters["hud_share"] = w + h > 0 ? h / (w + h) : 0;
    state.counters["monsters"] = page->mobs();
    state.SetLabel(std::string(h < kHudTargetMs ? "meets" : "MISSES") + " HUD paint < 2 ms");
}

BENCHMARK(BM_HudOverBusyPage)->Unit(benchmark::kMillisecond)->MinTime(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    bench_support::useGivenDisplay();
    QApplication app(argc, argv);
    base::limitToolkitPool();  // as the program runs
    const int status = bench_support::runBenchmarks(argc, argv);
    BusyPage::release();
    return status;
}
