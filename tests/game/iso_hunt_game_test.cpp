/*
 * Steps the game object by hand and checks the values it publishes, its life cycle and its
 * reports. Most tests neither load a world nor move the clock: they set state or push a snapshot,
 * call update() and read the notifiers, which a step refreshes. Lifecycle tests attach and detach
 * the game and must also run the post-frame callbacks, because the active game is shared by the
 * whole process and is released only there.
 */
#include <QPixmap>
#include <QSignalSpy>

#include "base/stream.h"
#include "game_data/world_metrics.h"
#include "game_fixture.h"
#include "ui/pixmap_cache.h"
#include "world/pathfinding/poi.h"

namespace {

using game_test::GameFixture;

// --- Fixed step ---------------------------------------------------------------------------------

struct FrameRateCase {
    const char* name;
    double frameSec;
    int frames;
    // Expected number of steps, give or take one for the fraction of a step left over.
    int steps;
};

class FixedStep : public GameFixture, public testing::WithParamInterface<FrameRateCase> {};

// At 120 Hz only every second frame steps. Below 60 Hz time is lost instead of caught up: 60
// frames of 1/30 s are two seconds but give 60 steps, one second of game time.
TEST_P(FixedStep, runsAtMostOneStepPerFrameWhateverTheFrameTime) {
    makeGame();
    const FrameRateCase& c = GetParam();
    const std::int64_t before = game->stepCount();
    const double treeBefore = game->elapsed();
    int framesWithTwo = 0;
    for (int i = 0; i < c.frames; ++i) {
        const std::int64_t s = game->stepCount();
        game->update(c.frameSec);
        framesWithTwo += game->stepCount() - s > 1 ? 1 : 0;
    }
    EXPECT_EQ(framesWithTwo, 0);
    EXPECT_NEAR(double(game->stepCount() - before), c.steps, 1.0);
    // Elapsed time has to follow the steps taken and not the frame times passed in.
    EXPECT_NEAR(game->elapsed() - treeBefore, double(game->stepCount() - before) / 60.0, 1e-9)
        << "the tree advances 1/60 s per step";
}

INSTANTIATE_TEST_SUITE_P(Rates, FixedStep,
                         testing::Values(FrameRateCase{"at120Hz", 1.0 / 120, 240, 120},
                                         FrameRateCase{"at60Hz", 1.0 / 60, 120, 120},
                                         FrameRateCase{"at30HzHalfSpeed", 1.0 / 30, 60, 60},
                                         FrameRateCase{"at4HzStillOnePerFrame", 0.25, 20, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameFixture, aHalfSecondFrameRunsOneStepAndLeavesExactlyOneStepPending) {
    makeGame();
    const std::int64_t before = game->stepCount();
    // Half a second is worth 30 steps. One runs, one is kept and the other 28 are dropped, so a
    // long stall cannot cause a run of catch-up steps.
    game->update(0.5);
    EXPECT_EQ(game->stepCount() - before, 1);
    // A frame of no length adds no time, so any step it runs comes from what was kept.
    game->update(0);
    EXPECT_EQ(game->stepCount() - before, 2) << "the kept 1/60 s runs a step at once";
    game->update(0);
    EXPECT_EQ(game->stepCount() - before, 2);
}

// --- Low-spec mode from frame timings -----------------------------------------------------------

TEST_F(GameFixture, slowMeasuredFramesSwitchLowSpecOnAndItHolds) {
    makeGame();
    int changes = 0;
    auto sub = game->lowSpec.listen([&](bool) { ++changes; });
    QList<game2d::FrameTiming> slow;
    // Twenty vsyncs 40 ms apart give 19 intervals.
    for (int i = 0; i < 20; ++i) slow.append({i * 40000, 0, 1000, 1000, 2000});  // 25 fps
    game->onFrameTimings(slow);
    EXPECT_NEAR(game->renderFps(), 25.0, 1e-9);
    // The switch needs the slow rate to last: it is still off after 41 steps (0.683 s) and on
    // after 43 (0.717 s).
    for (int i = 0; i < 41; ++i) game->update(1.0 / 60);  // 0.683 s
    EXPECT_FALSE(game->lowSpec.value());
    game->update(1.0 / 60);
    game->update(1.0 / 60);
    EXPECT_TRUE(game->lowSpec.value());
    EXPECT_TRUE(game->lowSpecActive());

    QList<game2d::FrameTiming> fast;
    // These vsyncs start at 1000000 us, after the last slow one at 760000 us, so time keeps moving
    // forward.
    for (int i = 0; i < 90; ++i) fast.append({1000000 + i * 16667, 0, 1000, 1000, 2000});
    game->onFrameTimings(fast);
    for (int i = 0; i < 60 * 11; ++i) game->update(1.0 / 60);
    EXPECT_TRUE(game->lowSpec.value()) << "held for 12 s after the last slow tick";
    // 660 steps plus these 70 make 12.17 s, just past the hold.
    for (int i = 0; i < 70; ++i) game->update(1.0 / 60);
    EXPECT_FALSE(game->lowSpec.value());
    // One change for switching on and one for switching off, with no flicker between them.
    EXPECT_EQ(changes, 2);
}

// --- Notifiers after each step ------------------------------------------------------------------

TEST_F(GameFixture, withoutASnapshotTheNotifiersTakeTheirNoneValues) {
    makeGame();
    // Set beforehand so that a step which cleared or replaced the key would show.
    game->zoneKey.setValue(QStringLiteral("safe"));
    game->update(1.0 / 60);
    EXPECT_EQ(game->hp.value(), 0);
    EXPECT_EQ(game->maxHp.value(), 200);
    EXPECT_EQ(game->mp.value(), 0);
    EXPECT_EQ(game->maxMp.value(), 100);
    EXPECT_EQ(game->buffTimers.value(), game::BuffTimers{});
    EXPECT_EQ(game->zoneKey.value(), QStringLiteral("safe")) << "kept while there is no sample";
    EXPECT_TRUE(game->xpReady.value());
}

// Ticks run at 30 per second and a started second counts as whole: 30 ticks show 1, 31 show 2.
// Zero and negative ticks show 0.
struct BuffCase {
    int ticks;
    int seconds;
};

class BuffSeconds : public GameFixture, public testing::WithParamInterface<BuffCase> {};

TEST_P(BuffSeconds, ticksRoundUpToWholeSeconds) {
    makeGame();
    const int ticks = GetParam().ticks;
    // The four timers get the same ticks because they share one rounding rule.
    pushSelf({0, 0}, [&](zone::EntityState& s) {
        s.atkBuffTicks = ticks;
        s.hasteBuffTicks = ticks;
        s.healCooldownTicks = ticks;
        s.shieldTicks = ticks;
    });
    game->update(1.0 / 60);
    EXPECT_EQ(game->buffTimers.value().atkSec, GetParam().seconds);
    EXPECT_EQ(game->buffTimers.value().hasteSec, GetParam().seconds);
    EXPECT_EQ(game->buffTimers.value().healCdSec, GetParam().seconds);
    EXPECT_EQ(game->shieldSec.value(), GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(Ticks, BuffSeconds,
                         testing::Values(BuffCase{1, 1}, BuffCase{30, 1}, BuffCase{31, 2}, BuffCase{0, 0},
                                         BuffCase{-4, 0}, BuffCase{90, 3}));

TEST_F(GameFixture, theSameRecordWrittenAgainNotifiesNobody) {
    makeGame();
    int notified = 0;
    auto sub = game->buffTimers.listen([&](const game::BuffTimers&) { ++notified; });
    // 45 ticks round up to 2 s, and so do the 40 pushed later. Three steps therefore publish one
    // change, from the initial value to 2 s.
    pushSelf({0, 0}, [](zone::EntityState& s) { s.atkBuffTicks = 45; });
    game->update(1.0 / 60);
    game->update(1.0 / 60);
    pushSelf({0, 0}, [](zone::EntityState& s) { s.atkBuffTicks = 40; });  // still 2 s
    game->update(1.0 / 60);
    EXPECT_EQ(notified, 1);
}

TEST_F(GameFixture, theZoneKeyFollowsThePlayerAndTheReadOnlyGateTheLevel) {
    makeGame();
    const nav::MobZoneBox& box = nav::kMobZoneBoxes().front();
    // The centre of the box keeps the player clear of its edges.
    pushSelf({(box.minX + box.maxX) / 2.0, (box.minY + box.maxY) / 2.0});
    game->update(1.0 / 60);
    EXPECT_EQ(game->zoneKey.value(), box.id);

    auto& metrics = core::WorldMetrics::instance();
    // The metrics are shared by the whole process, so the active map is put back at the end;
    // otherwise later tests would run with a level limit of 20.
    const core::MapMetrics saved = metrics.activeMap;
    metrics.activeMap.readOnlyMaxLevel = 20;
    game->currentLevel = 12;
    game->update(1.0 / 60);
    EXPECT_FALSE(game->dungeonReadOnly.value()) << "no progression yet";
    // An empty progression is enough: the gate waits for one to exist and then compares the
    // current level with the limit, so 12 is read-only and 21 is not.
    game->lastProg = zone::ProgressionEvent{};
    game->update(1.0 / 60);
    EXPECT_TRUE(game->dungeonReadOnly.value());
    game->currentLevel = 21;
    game->update(1.0 / 60);
    EXPECT_FALSE(game->dungeonReadOnly.value());
    metrics.activeMap = saved;
}

TEST_F(GameFixture, xpIsNotReadyWhileTheFirstProgressionIsAwaited) {
    makeGame();
    game->awaitingFirstProg = true;
    game->update(1.0 / 60);
    EXPECT_FALSE(game->xpReady.value());
    // The test leaves awaitingFirstProg set; the arrival of a progression is what makes the XP
    // ready.
    game->lastProg = zone::ProgressionEvent{};
    game->update(1.0 / 60);
    EXPECT_TRUE(game->xpReady.value());
}

// --- Construction and lifecycle -----------------------------------------------------------------

TEST_F(GameFixture, constructionSetsTheLatestInstanceAndDefaults) {
    makeGame();
    EXPECT_EQ(game::IsoHuntGame::latestInstance(), game.get());
    EXPECT_EQ(game->characterId(), QString());
    EXPECT_EQ(game->autoCombat.value(), game::AutoCombatSession{});
    EXPECT_FALSE(game->expeditionEnabled());
    EXPECT_EQ(game->quickSlots().value(), hud::QuickSlots::defaults());
    EXPECT_EQ(game::IsoHuntGame::activeNotifier().value(), nullptr) << "active only once loaded";
}

TEST_F(GameFixture, theActiveGameIsClearedOnlyAfterTheNextDrawnFrame) {
    makeGame();
    game->attach();
    EXPECT_EQ(game::IsoHuntGame::activeNotifier().value(), game.get());
    game->detach();
    // detach() alone leaves the game in the active slot; the callback after the frame empties it.
    EXPECT_EQ(game::IsoHuntGame::activeNotifier().value(), game.get());
    game->runPostFrameCallbacks();
    EXPECT_EQ(game::IsoHuntGame::activeNotifier().value(), nullptr);
}

TEST_F(GameFixture, aNewerGameLoadedBeforeTheFrameKeepsTheActiveSlot) {
    makeGame();
    game->attach();
    // Moving the first game out keeps it alive while makeGame() fills the member with a second
    // one.
    auto older = std::move(game);
    makeGame();
    older->detach();
    game->attach();
    // The older game's release is still pending here. It must clear the slot only if it still
    // holds that game, or it would remove the newer one.
    older->runPostFrameCallbacks();
    EXPECT_EQ(game::IsoHuntGame::activeNotifier().value(), game.get());
    // Empties the shared slot, so the next test does not start with this game active.
    game->detach();
    game->runPostFrameCallbacks();
}

TEST_F(GameFixture, afterRemovalNoSnapshotReachesTheGame) {
    makeGame();
    base::StreamController<zone::Snapshot> snapshots;
    game->attach();
    game->attachSnapshotStream(snapshots.stream());
    snapshots.add(snapshotAt({1, 2}));
    QCoreApplication::processEvents();
    EXPECT_EQ(game->interpolator().bufferLength(), 1);
    game->detach();
    snapshots.add(snapshotAt({3, 4}));
    // Events are processed here too, so the unchanged length means the snapshot was not taken, not
    // that it is still on its way.
    QCoreApplication::processEvents();
    EXPECT_EQ(game->interpolator().bufferLength(), 1);
    game->runPostFrameCallbacks();
}

// --- Statistics ---------------------------------------------------------------------------------

TEST_F(GameFixture, sessionClockAndKillRate) {
    makeGame();
    game->killCount = 6;
    clock.advance(9999);
    // No rate is given before ten seconds have passed. At exactly 10 s, 6 kills give 6 * 60 / 10 =
    // 36 a minute.
    EXPECT_EQ(game->killsPerMinute(), 0);
    clock.advance(1);
    EXPECT_DOUBLE_EQ(game->killsPerMinute(), 36.0);
    // Takes off the 10 s already run, so the session stands at 3903 s. Minutes go on past 59 and
    // do not turn into hours.
    clock.advance((65 * 60 + 3) * 1000 - 10000);
    EXPECT_EQ(game->sessionElapsedStr(), QStringLiteral("65:03"));
    game->streak = 4;
    game->streakExpiresAtMs = clock.nowMs() + 1000;
    EXPECT_EQ(game->streakCount(), 4);
    // One millisecond past the expiry the count reads 0, although the test did not reset the
    // streak.
    clock.advance(1001);
    EXPECT_EQ(game->streakCount(), 0);
    EXPECT_TRUE(game->autopilotEnabled()) << "true while there is no sample";
}

TEST_F(GameFixture, theMemoryReportNamesEveryCache) {
    makeGame();
    const QString report = game->debugMemoryReport();
    for (const char* part : {"RSS=", " avail=n/a", " | decor=", " mapAtlas=", " actorAtlas=", " | native+etc≈", " | stt=off",
                             " tts=off"})
        EXPECT_TRUE(report.contains(QString::fromUtf8(part))) << part << " in " << report.toStdString();
}

TEST_F(GameFixture, theMemoryReportCountsTheInterfacesImagesAndTellsWhichSpeechEnginesAreLoaded) {
    makeGame();
    // The cache is shared by the whole process, so it is emptied before the count and again at the
    // end.
    ui::PixmapCache::clear();
    QPixmap held(1024, 512);  // 2 MB at four bytes a pixel, and still shown by a screen
    held.fill(Qt::red);
    ui::PixmapCache::insert(QStringLiteral("held.png"), held);
    QPixmap dropped(512, 512);
    dropped.fill(Qt::blue);
    ui::PixmapCache::insert(QStringLiteral("dropped.png"), dropped);
    // Gives up the test's own handle, leaving the image in the cache alone.
    dropped = QPixmap();
    // 1024 x 512 and 512 x 512 pixels at four bytes are 2 MB and 1 MB, so 3 MB in two entries.
    // Only the image still held outside the cache counts as live.
    EXPECT_EQ(ui::PixmapCache::figures(), (ui::PixmapCache::Figures{3 << 20, 2, 1}));
    EXPECT_TRUE(game->debugMemoryReport().contains(QString::fromUtf8("=3MB/2장(live 1)"))) << game->debugMemoryReport().toStdString();

    bool stt = true, tts = false;
    // The callbacks read the local flags by reference and are asked again for each report, so
    // flipping the flags changes the next one.
    game->speechRecognizerLoaded = [&] { return stt; };
    game->speechSynthesizerLoaded = [&] { return tts; };
    EXPECT_TRUE(game->debugMemoryReport().endsWith(QStringLiteral(" | stt=on tts=off")));
    stt = false;
    tts = true;
    EXPECT_TRUE(game->debugMemoryReport().endsWith(QStringLiteral(" | stt=off tts=on")));
    ui::PixmapCache::clear();
}

}  // namespace
