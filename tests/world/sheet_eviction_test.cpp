// The sheet budgets: which idle sheets an eviction pass releases, and what a release frees.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "base/log.h"
#include "base/manual_clock.h"
#include "game2d/image_cache.h"
#include "ui/pixmap_cache.h"
#include "world/iso_hunt_world.h"
#include "world/render/actor_animation_set.h"
#include "world/render/sheet_eviction.h"

namespace game {
namespace {

constexpr std::int64_t kMiB = 1024 * 1024;
// 1000 seconds, well above the ages in the table, so each last-use time stays positive.
constexpr std::int64_t kNowUs = 1'000'000'000;
constexpr std::int64_t kSecondUs = 1'000'000;

using Candidates = std::vector<EvictionCandidate<int>>;

// A candidate is a key, its last use in microseconds and its size in bytes. The victims are
// compared as a vector, so their order, oldest first, is part of the expectation.
struct VictimCase {
    const char* name;
    Candidates candidates;
    std::int64_t budget;
    bool force;
    std::vector<int> victims;
};

class EvictionVictimTable : public ::testing::TestWithParam<VictimCase> {};

TEST_P(EvictionVictimTable, releasesTheOldestSheetsOutsideTheWindowOrTheBudget) {
    const VictimCase& c = GetParam();
    EXPECT_EQ(evictionVictims(c.candidates, c.budget, kNowUs, c.force), c.victims);
}

// Without force, a sheet goes when its last use is 45 s old or more, or when it does not fit in
// the budget after the newer ones kept. One that does not fit does not end the pass: after a kept
// 3/4, a second 3/4 is released, yet an older 1/8 stays because 7/8 still fits. The case name
// becomes part of the test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, EvictionVictimTable,
    ::testing::Values(
        VictimCase{"stale_sheet_goes_recent_ones_stay",
                   {{1, kNowUs - 10 * kSecondUs, kMiB}, {2, kNowUs - 20 * kSecondUs, kMiB}, {3, kNowUs - 60 * kSecondUs, kMiB}},
                   kPcAnimBudgetBytes, false, {3}},
        VictimCase{"two_big_sheets_overflow_the_budget_older_goes",
                   {{7, kNowUs - 10 * kSecondUs, kMobAnimBudgetBytes * 3 / 4}, {8, kNowUs - 5 * kSecondUs, kMobAnimBudgetBytes * 3 / 4}},
                   kMobAnimBudgetBytes, false, {7}},
        VictimCase{"an_older_smaller_sheet_still_fits",
                   {{1, kNowUs - 1 * kSecondUs, kMobAnimBudgetBytes * 3 / 4}, {2, kNowUs - 2 * kSecondUs, kMobAnimBudgetBytes * 3 / 4},
                    {3, kNowUs - 3 * kSecondUs, kMobAnimBudgetBytes / 8}},
                   kMobAnimBudgetBytes, false, {2}},
        VictimCase{"without_a_last_use_a_sheet_is_oldest",
                   {{1, kNowUs - 30 * kSecondUs, kMiB}, {2, std::nullopt, kMiB}}, kPcAnimBudgetBytes, false, {2}},
        VictimCase{"exactly_the_keep_window_is_stale",
                   {{1, kNowUs - 45 * kSecondUs, kMiB}, {2, kNowUs - 45 * kSecondUs + 1, kMiB}}, kPcAnimBudgetBytes,
                   false, {1}},
        VictimCase{"force_releases_every_idle_sheet_oldest_first",
                   {{1, kNowUs - 1 * kSecondUs, kMiB}, {2, kNowUs - 3 * kSecondUs, kMiB}, {3, kNowUs - 2 * kSecondUs, kMiB}},
                   kPcAnimBudgetBytes, true, {2, 3, 1}},
        VictimCase{"a_budget_exactly_full_keeps_both",
                   {{1, kNowUs - 1 * kSecondUs, kMobAnimBudgetBytes / 2}, {2, kNowUs - 2 * kSecondUs, kMobAnimBudgetBytes / 2}},
                   kMobAnimBudgetBytes, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

/// A sheet with one page of `width` x 1 pixels in the page cache.
ActorAnimationSet::Ptr sheetWithPage(const QString& folder, const QString& name, int width = 4) {
    auto set = std::make_shared<ActorAnimationSet>();
    // The folder and the doubled name form both the sheet's source and its page key, for example
    // pc/male/male.png.
    set->imageSource = folder + QLatin1Char('/') + name + QLatin1Char('/') + name + QStringLiteral(".png");
    ActorAnimationSet::atlasPageImages().add(*set->imageSource, QImage(width, 1, QImage::Format_ARGB32_Premultiplied));
    return set;
}

class WorldEvictionTest : public ::testing::Test {
protected:
    // The page cache is static and outlives a test, so it is reset before the two fallback sheets
    // go in: appearance 0 for players and the plain crusher for monsters. Neither gets a last-use
    // time.
    void SetUp() override {
        ActorAnimationSet::resetForTesting();
        world.pcAnims.insert(0, sheetWithPage(QStringLiteral("pc"), QStringLiteral("male")));
        world.mobAnims.insert({ArchetypeKind::crusher, false}, sheetWithPage(QStringLiteral("mob"), QStringLiteral("crusher")));
    }

    // The clock counts milliseconds while last-use times are in microseconds.
    std::int64_t agoUs(int seconds) const { return clock.nowMs() * 1000 - seconds * kSecondUs; }
    bool pageCached(const QString& key) const { return ActorAnimationSet::atlasPageImages().fromCache(key).has_value(); }

    // Static because it runs in the initialiser of the world member. The deps keep only a pointer
    // to the clock, which must outlive the world.
    static IsoHuntWorldDeps depsWith(const base::Clock* clock, std::function<QString()> playerSheetKey = {}) {
        IsoHuntWorldDeps deps;
        deps.clock = clock;
        deps.localPlayerSheetKey = std::move(playerSheetKey);
        return deps;
    }

    // Declared before the world, so it is constructed first and destroyed last.
    base::ManualClock clock;
    IsoHuntWorld world{depsWith(&clock)};
};

// The fallbacks have no last-use time, which would rank an ordinary sheet as oldest, so they must
// be left out of the candidates altogether.
TEST_F(WorldEvictionTest, aCacheHoldingOnlyItsFallbackIsLeftAloneEvenWhenForced) {
    base::LogCapture log;
    world.emergencyReleaseSprites();
    EXPECT_EQ(world.pcAnims.size(), 1u);
    EXPECT_EQ(world.mobAnims.size(), 1u);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(WorldEvictionTest, aTickReleasesTheStaleIdleSheetAndFreesItsPages) {
    const int codes[] = {1, 2, 3};
    // Only 60 s lies beyond the 45 s window, so code 3 alone is released.
    const int ages[] = {10, 20, 60};
    for (int i = 0; i < 3; ++i) {
        // The code is doubled to pick a sheet name: code 3 asks for the kind of appearance 6,
        // male_chrome.
        world.pcAnims.insert(codes[i], sheetWithPage(QStringLiteral("pc"), ActorAnimationSet::kindForAppearanceCode(codes[i] * 2)));
        world.pcAnimLastUsed.insert(codes[i], agoUs(ages[i]));
    }
    // A second page that no sheet names as its source; it must be found through the sheet it
    // belongs to.
    ActorAnimationSet::atlasPageImages().add(QStringLiteral("pc/male_chrome/male_chrome2.png"), QImage(2, 2, QImage::Format_ARGB32));
    base::LogCapture log;
    world._evictUnusedPcAnims();
    EXPECT_FALSE(world.pcAnims.contains(3));
    EXPECT_TRUE(world.pcAnims.contains(1));
    EXPECT_TRUE(world.pcAnims.contains(2));
    // The last-use entry goes together with the sheet, so the two tables stay in step.
    EXPECT_FALSE(world.pcAnimLastUsed.contains(3));
    EXPECT_FALSE(pageCached(QStringLiteral("pc/male_chrome/male_chrome.png")));
    EXPECT_FALSE(pageCached(QStringLiteral("pc/male_chrome/male_chrome2.png"))) << "every page of the sheet goes";
    EXPECT_EQ(world.pcSheetsEvicted, 1);
    // Three sheets remain: the fallback 0 and codes 1 and 2. The text is compared whole, so a
    // change to the log wording must be made here too.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("[pc-lru] sheet 해제 pc/male_chrome/male_chrome.png (남은 PC 캐시 3, 누적 1)")});

    world._evictUnusedPcAnims();
    EXPECT_EQ(world.pcAnims.size(), 3u) << "the remaining idle sheets are recent and small";
}

TEST_F(WorldEvictionTest, aSheetSharingTheLocalPlayersAtlasLeavesTheCacheButKeepsItsImages) {
    const auto shared = sheetWithPage(QStringLiteral("pc"), QStringLiteral("female"));
    world.pcAnims.insert(1, shared);
    world.pcAnimLastUsed.insert(1, agoUs(90));
    // The player's key is given to the world at construction, so a second world is needed, which
    // then takes over the tables of the first. The key equals the shared sheet's source, and that
    // match protects the pages.
    IsoHuntWorld withPlayer{depsWith(&clock, [] { return QStringLiteral("pc/female/female.png"); })};
    withPlayer.pcAnims = world.pcAnims;
    withPlayer.pcAnimLastUsed = world.pcAnimLastUsed;
    base::LogCapture log;
    withPlayer._evictUnusedPcAnims();
    EXPECT_FALSE(withPlayer.pcAnims.contains(1));
    EXPECT_TRUE(pageCached(QStringLiteral("pc/female/female.png")));
    // Neither the counter nor the log records this removal, since no images were freed.
    EXPECT_EQ(withPlayer.pcSheetsEvicted, 0);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(WorldEvictionTest, loadingAndPlaceholderEntriesAreNeverCandidates) {
    world.pcAnims.insert(4, ActorAnimationSet::placeholder());
    world.pcAnims.insert(5, sheetWithPage(QStringLiteral("pc"), QStringLiteral("female_vector")));
    // The entry in pcAnimLoads is what marks code 5 as still loading, although a sheet already
    // sits in the cache.
    world.pcAnimLoads.insert(5, std::make_shared<PendingAnimationSet>());
    world.emergencyReleaseSprites();
    EXPECT_TRUE(world.pcAnims.contains(4));
    EXPECT_TRUE(world.pcAnims.contains(5));
}

TEST_F(WorldEvictionTest, memoryPressureReleasesEveryIdleMonsterSheetBeforeAnyPlayerSheet) {
    const ArchetypeKind kinds[] = {ArchetypeKind::pulse, ArchetypeKind::skitter, ArchetypeKind::recon,
                                   ArchetypeKind::swarm, ArchetypeKind::stalker};
    for (ArchetypeKind kind : kinds) {
        world.mobAnims.insert({kind, false}, sheetWithPage(QStringLiteral("mob"), archetypeName(kind)));
        // Used one second ago, these sheets are recent and would survive an ordinary pass; only
        // the forced release takes them.
        world.mobAnimLastUsed.insert({kind, false}, agoUs(1));
    }
    world.pcAnims.insert(6, sheetWithPage(QStringLiteral("pc"), QStringLiteral("male_chrome")));
    world.pcAnimLastUsed.insert(6, agoUs(1));
    base::LogCapture log;
    world.emergencyReleaseSprites();
    const QStringList lines = log.lines();
    // An assertion that stops the test, because the lines are read by index up to 5 below.
    ASSERT_EQ(lines.size(), 6);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(lines[i].startsWith(QStringLiteral("[mob-lru] sheet 해제 mob/"))) << lines[i].toStdString();
    // All five have the same last-use time, and stalker, the last one inserted, is released last.
    // The count left is 1, the crusher fallback.
    EXPECT_EQ(lines[4], QStringLiteral("[mob-lru] sheet 해제 mob/stalker/stalker.png (남은 캐시 1종, 누적 evict 5)"));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("[pc-lru]")));
    EXPECT_EQ(world.mobAnims.size(), 1u) << "the crusher fallback stays";
    EXPECT_EQ(world._liveSheetKeys(), (std::vector<QString>{QStringLiteral("mob/crusher/crusher.png"),
                                                            QStringLiteral("pc/male/male.png"), QString()}));
}

TEST_F(WorldEvictionTest, aPeriodicPassReleasesPagesThatNoSheetOfTheWorldHolds) {
    // Left by an earlier world: decoded, but in none of this world's tables.
    sheetWithPage(QStringLiteral("mob"), QStringLiteral("skitter"));
    // A page of the crusher sheet under a different file name; it has to survive because the world
    // still holds that sheet.
    ActorAnimationSet::atlasPageImages().add(QStringLiteral("mob/crusher/crusher2.png"), QImage(2, 2, QImage::Format_Indexed8));
    // Unlike the player-only pass, this one also sweeps the page cache against the sheets the
    // world holds.
    world._evictIdleSheets();
    EXPECT_FALSE(pageCached(QStringLiteral("mob/skitter/skitter.png")));
    EXPECT_TRUE(pageCached(QStringLiteral("mob/crusher/crusher.png")));
    EXPECT_TRUE(pageCached(QStringLiteral("mob/crusher/crusher2.png"))) << "every page of a held sheet stays";
    EXPECT_TRUE(pageCached(QStringLiteral("pc/male/male.png")));
}

TEST_F(WorldEvictionTest, aPeriodicPassDropsTheInterfacesImagesThatNoScreenHolds) {
    // The cache is static, so it is emptied before and after the test to keep the figures
    // independent of other tests.
    ui::PixmapCache::clear();
    QPixmap shown(64, 64);
    shown.fill(Qt::red);
    ui::PixmapCache::insert(QStringLiteral("shown.png"), shown);
    QPixmap left(64, 64);  // a frame of the roster, cached before play
    left.fill(Qt::blue);
    ui::PixmapCache::insert(QStringLiteral("roster.png"), left);
    // QPixmap shares its data, so the test must let go of its own copy for the cache to be the
    // only holder. The other pixmap stays referenced by a local variable and therefore survives.
    left = QPixmap();
    world._evictIdleSheets();
    EXPECT_FALSE(ui::PixmapCache::find(QStringLiteral("shown.png")).isNull());
    EXPECT_TRUE(ui::PixmapCache::find(QStringLiteral("roster.png")).isNull());
    // 64 * 64 pixels at 4 bytes make 16384, the size of the surviving pixmap alone.
    EXPECT_EQ(ui::PixmapCache::figures(), (ui::PixmapCache::Figures{64 * 64 * 4, 1, 1}));
    ui::PixmapCache::clear();
}

TEST_F(WorldEvictionTest, theLiveKeyHookFollowsTheWorldsLife) {
    // The fixture's world exists at this point, so constructing a world does not by itself install
    // the hook.
    EXPECT_FALSE(IsoHuntWorld::liveSheetKeysHook());
}

}  // namespace
}  // namespace game
