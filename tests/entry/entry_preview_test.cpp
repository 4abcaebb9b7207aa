// The live scene behind the account screens: its start delay, its asset lease, its seeded hunt and
// its pause, on the generated actor sheets and the manual clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "base/event_loop.h"
#include "base/manual_clock.h"
#include "base/worker_pool.h"
#include "features/auth/entry_background.h"
#include "features/auth/entry_icons.h"
#include "features/auth/entry_preview_actor.h"
#include "features/auth/entry_preview_asset_lease.h"
#include "features/auth/entry_preview_game.h"
#include "features/auth/entry_preview_surface.h"
#include "features/auth/entry_terminal.h"
#include "features/auth/entry_texts.h"
#include "game2d/canvas.h"
#include "game2d/game.h"
#include "game2d/image_cache.h"
#include "support/await_events.h"
#include "ui/motion.h"
#include "world/iso_hunt_world.h"
#include "world/render/actor_animation_set.h"
#include "world/render/world_assets.h"

namespace {

using entry::EntryPreviewActor;
using entry::EntryPreviewAssetLease;
using entry::EntryPreviewGame;
using entry::EntryPreviewSurface;
using game::ActorAnimationSet;

constexpr double kFrame = 1.0 / 60.0;

class EntryPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::WorldAssets::setRoot(QStringLiteral(VIRNAK_ASSET_DIR));
        ActorAnimationSet::resetForTesting();
        EntryPreviewAssetLease::resetForTesting();
        game::IsoHuntWorld::liveSheetKeysHook() = nullptr;
        ui::Motion::setTimeSource(clock, clock);
        ui::Motion::setReducedOverride(false);
    }

    void TearDown() override {
        // A scene that went while it loaded wakes once more to find itself gone; let it before the clock
        // goes. Its pages decode on worker threads: each round waits for them, then lets their results in.
        for (int round = 0; round < 8; ++round) {
            base::workerPool().waitForDone();
            advance(125);
        }
        game::IsoHuntWorld::liveSheetKeysHook() = nullptr;
        ui::Motion::resetTimeSource();
        ui::Motion::setReducedOverride(std::nullopt);
        EntryPreviewAssetLease::resetForTesting();
    }

    /// The account screen's backdrop with its live scene, drawn from the bundled assets.
    static entry::EntryBackgroundOptions liveOptions() {
        entry::EntryBackgroundOptions options;
        options.livePreview = true;
        options.assetRoot = QStringLiteral(VIRNAK_ASSET_DIR);
        return options;
    }

    /// Moves the manual clock in 16 ms steps, letting the workers that decode pages hand back results.
    void advance(int ms) {
        for (int done = 0; done < ms; done += 16) {
            clock.advance(std::min(16, ms - done));
            QCoreApplication::processEvents();
            base::flushPostedEvents();
        }
    }

    /// Advances until `done` holds; pages decode on worker threads, so real time must pass too.
    bool advanceUntil(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < testing_support::kEventCeilingMs) {
            clock.advance(16);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            base::flushPostedEvents();
        }
        return done();
    }

    /// A scene on its own, loaded to ready, stepped only by the test.
    std::unique_ptr<EntryPreviewGame> readyGame() {
        auto scene = std::make_unique<EntryPreviewGame>(clock);
        scene->setCanvasSize(QSizeF(1280, 720));
        scene->attach();
        // Not stepped while it loads, so that every scene starts its first frame alike.
        EXPECT_TRUE(advanceUntil([&] { return scene->ready(); }));
        return scene;
    }

    static void step(EntryPreviewGame& scene, double seconds) {
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i) scene.updateTree(kFrame);
    }

    /// A started surface whose scene has finished loading.
    std::unique_ptr<EntryPreviewSurface> runningSurface() {
        auto surface = std::make_unique<EntryPreviewSurface>();
        surface->resize(1280, 720);
        advance(EntryPreviewSurface::kDefaultStartDelayMs);
        EXPECT_TRUE(advanceUntil([&] { return surface->game() && surface->game()->ready(); }));
        return surface;
    }

    /// Shows a backdrop and runs its scene through loading and the fade-in, painting as the screen does.
    bool showUntilFadedIn(entry::EntryBackground& backdrop) {
        backdrop.show();
        advance(EntryPreviewSurface::kDefaultStartDelayMs);
        return advanceUntil([&] { return backdrop.preview()->game() && backdrop.preview()->game()->ready(); }) &&
               advanceUntil([&] {
                   backdrop.grab();
                   return backdrop.preview()->fadeOpacity() >= 1;
               });
    }

    static bool cached(const QString& page) { return ActorAnimationSet::atlasPageImages().containsKey(page); }

    base::ManualClock clock;
};

TEST_F(EntryPreviewTest, aSurfaceStartsItsSceneAndTakesTheLeaseOnlyAfterItsStartDelay) {
    {
        EntryPreviewSurface left;
        advance(340);
        EXPECT_EQ(left.game(), nullptr);
        EXPECT_FALSE(left.leased());
    }
    advance(1000);
    EXPECT_EQ(EntryPreviewAssetLease::count(), 0) << "a screen left before the delay takes no lease";

    EntryPreviewSurface stayed;
    advance(352);
    ASSERT_NE(stayed.game(), nullptr);
    EXPECT_TRUE(stayed.leased());
    EXPECT_EQ(EntryPreviewAssetLease::count(), 1);
}

TEST_F(EntryPreviewTest, theSceneLoadsFiveCharactersOneByOneAndTwentyMonsters) {
    EntryPreviewGame scene(clock);
    scene.setCanvasSize(QSizeF(1000, 600));
    scene.attach();
    ASSERT_TRUE(advanceUntil([&] { return scene.pcs().size() == 1; }));
    EXPECT_EQ(scene.stageCenter(), QPointF(500, 240));
    EXPECT_EQ(scene.leader(), scene.pcs().front());
    EXPECT_EQ(scene.leader()->position(), scene.stageCenter());
    EXPECT_EQ(scene.leader()->tint(), QColor::fromRgba(0xFF3FE0FF));
    advance(60);
    EXPECT_EQ(scene.pcs().size(), 1u) << "the next character comes 110 ms later";
    ASSERT_TRUE(advanceUntil([&] { return scene.ready(); }));
    ASSERT_EQ(scene.pcs().size(), 5u);
    const QRgb tints[] = {0xFF3FE0FF, 0xFF5B8CFF, 0xFFB24BFF, 0xFF56E0B0, 0xFFFF7AD1};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(scene.pcs()[i]->tint(), QColor::fromRgba(tints[i])) << i;
    EXPECT_EQ(scene.mobs().size(), 20u);
    EXPECT_EQ(scene.mobsSpawned(), 20);
}

TEST_F(EntryPreviewTest, twoScenesFromTheSameSeedPlayAlike) {
    auto first = readyGame();
    auto second = readyGame();
    step(*first, 6);
    step(*second, 6);
    ASSERT_EQ(first->mobsKilled(), second->mobsKilled());
    EXPECT_GT(first->mobsKilled(), 0) << "the characters hunt";
    for (std::size_t i = 0; i < first->pcs().size(); ++i)
        EXPECT_EQ(first->pcs()[i]->position(), second->pcs()[i]->position()) << i;
}

TEST_F(EntryPreviewTest, aSecondHitOnAJustKilledMonsterNeitherKillsItAgainNorSpawnsASecondReplacement) {
    auto scene = readyGame();
    // The characters' first hunt is 0.9 s away, so only these two hits land before it.
    EntryPreviewActor* hunter = scene->pcs().front();
    EntryPreviewActor* prey = scene->mobs().front();
    const auto preyAlive = prey->guard();
    scene->_scheduleHit(hunter, prey, true);
    scene->_scheduleHit(hunter, prey, true);
    step(*scene, 0.25);
    EXPECT_EQ(scene->mobsKilled(), 1);
    EXPECT_EQ(std::count(scene->mobs().begin(), scene->mobs().end(), prey), 0);
    EXPECT_EQ(scene->mobs().size(), 20u) << "the refill replaced it";
    step(*scene, 0.5);
    EXPECT_FALSE(preyAlive) << "removed 0.55 s after its death";
    EXPECT_EQ(scene->mobsSpawned(), 21);
    EXPECT_EQ(scene->mobs().size(), 20u);
}

// The scene's monster sheets are loaded with the rows of a fight: a monster's first attack shows the
// attack from its first frame, at the attack's scale, never idle frames in its place.
TEST_F(EntryPreviewTest, aMonstersFirstAttackShowsTheAttackFromItsFirstFrame) {
    auto scene = readyGame();
    EntryPreviewActor* mob = scene->mobs().front();
    const ActorAnimationSet& set = mob->animationSet();
    const int facing = mob->direction();
    ASSERT_TRUE(set.deferredRows);
    for (game::ActorState row : {game::ActorState::attack, game::ActorState::hit, game::ActorState::death})
        EXPECT_EQ(set.deferredRows->load[std::size_t(row)], ActorAnimationSet::DeferredRows::Load::done) << int(row);
    mob->playOneShot(game::ActorState::attack);
    ASSERT_NE(set.getDir16(game::ActorState::attack, facing), set.getDir16(game::ActorState::idle, facing));
    EXPECT_EQ(&mob->animationTicker()->animation(), set.getDir16(game::ActorState::attack, facing).get());
    EXPECT_EQ(mob->actorScale, set.displayScaleFor(game::ActorState::attack));
    EXPECT_EQ(mob->actorState(), game::ActorState::attack);
}

TEST_F(EntryPreviewTest, everyKillIsReplacedByExactlyOneMonster) {
    auto scene = readyGame();
    for (int second = 0; second < 20; ++second) {
        step(*scene, 1);
        ASSERT_EQ(scene->mobs().size(), 20u) << second;
        ASSERT_EQ(scene->mobsSpawned(), 20 + scene->mobsKilled()) << second;
    }
    EXPECT_GT(scene->mobsKilled(), 10);
}

TEST_F(EntryPreviewTest, withoutActorSheetsTheSceneRunsWithEmbersOnly) {
    QTemporaryDir empty;
    game::WorldAssets::setRoot(empty.path());
    ActorAnimationSet::resetForTesting();
    auto scene = readyGame();
    step(*scene, 2);
    EXPECT_EQ(scene->leader(), nullptr);
    EXPECT_TRUE(scene->pcs().empty());
    EXPECT_TRUE(scene->mobs().empty());
    EXPECT_FALSE(scene->world().children().empty()) << "embers rise";
}

TEST_F(EntryPreviewTest, aMinimisedApplicationStopsTheSceneWhereItStands) {
    auto surface = runningSurface();
    EntryPreviewGame& scene = *surface->game();
    advance(500);
    surface->lifecycle().report(ui::AppLifecycleState::hidden);
    surface->lifecycle().report(ui::AppLifecycleState::paused);
    const double elapsed = scene.elapsed();
    const QPointF leader = scene.leader()->position();
    advance(3000);
    EXPECT_TRUE(surface->paused());
    EXPECT_EQ(scene.elapsed(), elapsed);
    EXPECT_EQ(scene.leader()->position(), leader);
    surface->lifecycle().report(ui::AppLifecycleState::resumed);
    advance(3 * ui::Motion::kBackdropStepMs);  // the first frame after the pause restarts the clock
    EXPECT_FALSE(surface->paused());
    EXPECT_GT(scene.elapsed(), elapsed);
    EXPECT_LT(scene.elapsed(), elapsed + 0.2) << "the paused time is not caught up";
}

TEST_F(EntryPreviewTest, switchingScreensWithinTheReleaseDelayKeepsThePages) {
    auto first = runningSurface();
    for (const QString& page : EntryPreviewAssetLease::atlasPages())
        ASSERT_TRUE(cached(page)) << page.toStdString();
    // The router mounts the next screen while the last one fades out; the next scene starts 250 ms
    // after the last one ended, before the pages would go.
    EntryPreviewSurface next;
    advance(100);
    first.reset();
    advance(EntryPreviewAssetLease::kReleaseDelayMs + 150);
    EXPECT_EQ(EntryPreviewAssetLease::count(), 1);
    for (const QString& page : EntryPreviewAssetLease::atlasPages())
        EXPECT_TRUE(cached(page)) << page.toStdString();
}

struct ReleaseCase {
    const char* name;
    std::vector<QString> liveWorldKeys;
    bool hasWorld;
};
void PrintTo(const ReleaseCase& c, std::ostream* os) {
    *os << c.name;
}

class PageRelease : public EntryPreviewTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(PageRelease, clearsThePagesTheLiveWorldDoesNotUse450msAfterTheLastSceneEnded) {
    const ReleaseCase& c = GetParam();
    if (c.hasWorld) game::IsoHuntWorld::liveSheetKeysHook() = [keys = c.liveWorldKeys] { return keys; };
    auto a = runningSurface();
    auto b = std::make_unique<EntryPreviewSurface>();
    advance(EntryPreviewSurface::kDefaultStartDelayMs);
    ASSERT_EQ(EntryPreviewAssetLease::count(), 2);
    a.reset();
    advance(1000);
    for (const QString& page : EntryPreviewAssetLease::atlasPages())
        ASSERT_TRUE(cached(page)) << "another scene still runs: " << page.toStdString();
    b.reset();
    advance(EntryPreviewAssetLease::kReleaseDelayMs - 20);
    for (const QString& page : EntryPreviewAssetLease::atlasPages())
        ASSERT_TRUE(cached(page)) << page.toStdString();
    advance(40);
    for (const QString& page : EntryPreviewAssetLease::atlasPages()) {
        const bool used =
            std::find(c.liveWorldKeys.begin(), c.liveWorldKeys.end(), page) != c.liveWorldKeys.end();
        EXPECT_EQ(cached(page), c.hasWorld && used) << page.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EntryPreview, PageRelease,
                         ::testing::Values(ReleaseCase{"noWorld", {}, false},
                                           ReleaseCase{"worldUsingScrap",
                                                       {QStringLiteral("pc/male/male.png"),
                                                        QStringLiteral("mob/scrap/scrap.png")},
                                                       true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The game page takes its view and game down without removing the world from its tree: the world's
// entry in the process-wide hook must go with it, or the release after the next entry scene calls into
// a world that no longer exists.
TEST_F(EntryPreviewTest, aWorldThatGoesWithItsGameLeavesNothingForTheReleaseToCall) {
    auto hunt = std::make_unique<game2d::Game>();
    game::IsoHuntWorld* world = hunt->world().add(std::make_unique<game::IsoHuntWorld>());
    ASSERT_TRUE(advanceUntil([&] {
        hunt->updateTree(kFrame);
        return world->isMounted();
    }));
    ASSERT_TRUE(game::IsoHuntWorld::liveSheetKeysHook()) << "the loaded world publishes its sheets";

    auto scene = runningSurface();
    hunt.reset();
    EXPECT_FALSE(game::IsoHuntWorld::liveSheetKeysHook());
    scene.reset();
    advance(EntryPreviewAssetLease::kReleaseDelayMs + 40);
    for (const QString& page : EntryPreviewAssetLease::atlasPages())
        EXPECT_FALSE(cached(page)) << page.toStdString();
}

/// The backdrop shows the scene only on the account screens and never under reduced motion.
struct BackdropCase {
    const char* name;
    bool livePreview;
    bool reduced;
    bool expectPreview;
};
void PrintTo(const BackdropCase& c, std::ostream* os) {
    *os << c.name;
}

class BackdropPreview : public EntryPreviewTest, public ::testing::WithParamInterface<BackdropCase> {};

TEST_P(BackdropPreview, showsTheSceneOnlyWhereAsked) {
    const BackdropCase& c = GetParam();
    ui::Motion::setReducedOverride(c.reduced);
    entry::EntryBackgroundOptions options;
    options.livePreview = c.livePreview;
    entry::EntryBackground backdrop(l10n::Lang::En, new QWidget, options);
    backdrop.resize(1280, 720);
    advance(400);
    EXPECT_EQ(backdrop.preview() != nullptr, c.expectPreview);
    EXPECT_EQ(EntryPreviewAssetLease::count(), c.expectPreview ? 1 : 0);
    if (!c.expectPreview) return;
    // Turning animations off drops the scene and gives its lease back.
    ui::Motion::setReducedOverride(true);
    backdrop.updateMotion();
    EXPECT_EQ(backdrop.preview(), nullptr);
    EXPECT_EQ(EntryPreviewAssetLease::count(), 0);
}

INSTANTIATE_TEST_SUITE_P(EntryPreview, BackdropPreview,
                         ::testing::Values(BackdropCase{"accountScreen", true, false, true},
                                           BackdropCase{"accountScreenReducedMotion", true, true, false},
                                           BackdropCase{"profileOrForm", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

/// The backdrop draws the running scene into its own picture (the surface above it draws nothing): the
/// picture follows each step of the scene, and a repaint with nothing changed shows the same picture.
TEST_F(EntryPreviewTest, theBackdropDrawsTheRunningSceneIntoItsPictureAtEachStep) {
    entry::EntryBackground backdrop(l10n::Lang::En, new QWidget, liveOptions());
    backdrop.resize(640, 360);
    ASSERT_TRUE(showUntilFadedIn(backdrop));
    advance(2000);
    const QImage before = backdrop.grab().toImage();
    EXPECT_EQ(backdrop.grab().toImage(), before) << "nothing changed";
    QImage surfaceOnly(backdrop.size(), QImage::Format_ARGB32_Premultiplied);
    surfaceOnly.fill(Qt::transparent);
    backdrop.preview()->render(&surfaceOnly, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(surfaceOnly.pixel(320, 180), 0u) << "the surface leaves the scene to the backdrop";
    const std::uint64_t version = backdrop.preview()->frameVersion();
    advance(ui::Motion::kBackdropStepMs);  // one step of the scene
    EXPECT_NE(backdrop.preview()->frameVersion(), version);
    EXPECT_NE(backdrop.grab().toImage(), before);
}

// Painted into the window's image, the backdrop draws the pixels of the frame it composes apart for a
// grab, across steps of the scene and the drift; asked to repaint a part, it draws that part as a whole
// repaint would and leaves the rest of the window as it was.
TEST_F(EntryPreviewTest, theBackdropPaintedIntoTheWindowIsTheFrameItComposes) {
    entry::EntryBackground backdrop(l10n::Lang::En, new QWidget, liveOptions());
    backdrop.resize(640, 360);
    ASSERT_TRUE(showUntilFadedIn(backdrop));
    const auto onScreen = [&] {
        return backdrop.screen()->grabWindow(backdrop.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QRect part(0, 0, 320, 180);
    for (int step = 0; step < 3; ++step) {
        advance(ui::Motion::kBackdropStepMs + 500 * step);
        backdrop.repaint();
        const QImage whole = onScreen();
        EXPECT_EQ(whole, backdrop.grab().toImage().convertToFormat(QImage::Format_RGB32)) << "step " << step;
        backdrop.preview()->game()->updateTree(0.25);  // the scene moves on, unseen until painted
        backdrop.repaint(part);
        const QImage inPart = onScreen();
        backdrop.repaint();
        const QImage after = onScreen();
        EXPECT_EQ(inPart.copy(part), after.copy(part)) << "step " << step;
        QImage outside = inPart;
        QPainter(&outside).drawImage(part.topLeft(), whole.copy(part));
        EXPECT_EQ(outside, whole) << "step " << step << ": the window beyond the part";
    }
}

struct Language {
    l10n::Lang lang;
    const char* code;
};
void PrintTo(const Language& l, std::ostream* os) {
    *os << l.code;
}

class PreviewScreenshot : public EntryPreviewTest, public ::testing::WithParamInterface<Language> {};

/// The landing panel over the running scene, written to the build tree to be looked at.
TEST_P(PreviewScreenshot, ofTheSceneBehindThePanel) {
    const l10n::Lang lang = GetParam().lang;
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->addWidget(new entry::EntryTerminalHeader(lang, entry_texts::kProduct.in(lang),
                                                     entry_texts::kTagline.in(lang), entry_icons::globe));
    column->addWidget(new entry::EntryPrimaryButton(entry_texts::kLogIn.in(lang), entry_icons::globe));
    entry::EntryBackgroundOptions options = liveOptions();
    options.compactAlignment = QPointF(0, 0.42);
    entry::EntryBackground backdrop(lang, form, options);
    backdrop.resize(1280, 720);
    ASSERT_TRUE(showUntilFadedIn(backdrop));
    advance(3000);
    QDir dir(QStringLiteral(VIRNAK_ENTRY_SCREENSHOT_DIR));
    dir.mkpath(QStringLiteral("."));
    const QString file =
        dir.filePath(QStringLiteral("preview_scene_%1.png").arg(QLatin1String(GetParam().code)));
    const QImage shot = backdrop.grab().toImage();
    EXPECT_TRUE(shot.save(file)) << file.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EntryPreview, PreviewScreenshot,
                         ::testing::Values(Language{l10n::Lang::En, "en"}, Language{l10n::Lang::Ko, "ko"},
                                           Language{l10n::Lang::Ja, "ja"}, Language{l10n::Lang::Zh, "zh"}),
                         [](const auto& info) { return std::string(info.param.code); });

}  // namespace
