/*
 * Pins the numeric rules of the game world with tables of worked values: experience per level,
 * attack cooldown in ticks, map sizes with their level gate, stat-point labels and sheet heights.
 * The calculations run on plain value objects whose fields a test may overwrite to reach an edge.
 * WorldMetrics carries an active map that is swapped by id, and server stat values are merged into
 * the initial ones field by field. Out-of-range input is expected to clamp or fall back rather
 * than fail.
 */
#include "game_data/world_metrics.h"

#include <gtest/gtest.h>

namespace {

using core::MapMetrics;
using core::WorldMetrics;
using core::XpCurve;

// A step from level n costs 2000 * n, so level 3 needs 2000 + 4000 = 6000. From level 120 on the
// step is tripled (300 %): 120 to 121 costs 240000 * 3 = 720000, which takes 14280000 to 15000000.
// Levels of 1 and below need nothing.
TEST(XpCurve, minimumExperienceOfALevel) {
    const XpCurve curve;  // B 2000, T 120, P 300
    const struct {
        std::int64_t level;
        std::int64_t xp;
    } cases[] = {
        {-5, 0},     {0, 0},          {1, 0},          {2, 2000},       {3, 6000},
        {10, 90000}, {120, 14280000}, {121, 15000000}, {122, 15726000}, {999, 2962446000},
    };
    for (const auto& c : cases) EXPECT_EQ(curve.minXpForLv(c.level), c.xp) << "level " << c.level;
}

// The inverse of minXpForLv: a level starts exactly at its minimum, so 14999999 is still 120 and
// 15000000 is 121. Results stay within 1 to 999, even for negative experience or kMaxXp.
TEST(XpCurve, levelFromExperience) {
    const XpCurve curve;
    const struct {
        std::int64_t xp;
        int level;
    } cases[] = {
        {-100, 1},
        {0, 1},
        {1999, 1},
        {2000, 2},
        {14999999, 120},
        {15000000, 121},
        {2962445999, 998},
        {2962446000, 999},
        {XpCurve::kMaxXp, 999},
    };
    for (const auto& c : cases) EXPECT_EQ(curve.lvFromXp(c.xp), c.level) << "xp " << c.xp;
}

// The share of the way from this level's minimum to the next one's, rounded down: 3000 at level 2
// is (3000 - 2000) / (6000 - 2000) = 25 %, and 5999 gives 99. Experience outside the level clamps
// to 0 or 100, and levels 999 and 1500 read 100 whatever the experience.
TEST(XpCurve, progressThroughALevel) {
    const XpCurve curve;
    const struct {
        std::int64_t xp;
        int level;
        int pct;
    } cases[] = {
        {3000, 2, 25}, {14640000, 120, 50}, {2000, 2, 0},  {1000, 2, 0},  // below the level's minimum
        {5999, 2, 99}, {99999, 2, 100},     {0, 999, 100}, {5, 1500, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(curve.xpProgressPct(c.xp, c.level), c.pct) << c.xp << " @ " << c.level;
}

TEST(XpCurve, hugeParametersSaturateInsteadOfOverflowing) {
    XpCurve curve;
    curve.xpStepBase = std::numeric_limits<std::int64_t>::max();
    curve.xpPostBreakPct = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(curve.minXpForLv(999), XpCurve::kMaxXp);
    // Level 50 lies before the break at 120, so the plain steps have to saturate as well as the
    // tripled ones.
    EXPECT_EQ(curve.minXpForLv(50), XpCurve::kMaxXp);
    EXPECT_EQ(curve.minXpForLv(std::numeric_limits<std::int64_t>::max()), XpCurve::kMaxXp);
    EXPECT_EQ(curve.lvFromXp(XpCurve::kMaxXp), 999);
    // With ordinary parameters a huge level alone must saturate too.
    EXPECT_EQ(XpCurve().minXpForLv(std::numeric_limits<std::int64_t>::max()), XpCurve::kMaxXp);
}

// The expected ticks are 30000 divided by the speed in tenths of a percent, rounded down: 30000 /
// 700 = 42. A bonus percent adds ten tenths, so 30 gives 1000 and 30 ticks; the level-up bonus
// adds tenths directly, held to 0 to 500. Potion and haste together raise 700 to 1050. The speed
// is then kept between 10 and 3000, hence 3000 and 10 ticks at the ends.
TEST(WorldMetrics, effectiveAttackCooldown) {
    const WorldMetrics metrics;
    const struct {
        const char* name;
        int bonusPct;
        int lvupDeci;
        bool potion;
        bool haste;
        int ticks;
    } cases[] = {
        {"no bonus (speed 700)", 0, 0, false, false, 42},
        {"30 % bonus", 30, 0, false, false, 30},
        {"potion and party haste (speed 1050)", 0, 0, true, true, 28},
        {"at the 300 % cap", 230, 0, false, false, 10},
        {"beyond the cap", 1000, 0, true, true, 10},
        {"speed below 10 tenths", -100, -50, false, false, 3000},
        {"level-up bonus of 900 counts as 500", 0, 900, false, false, 25},
        {"level-up bonus of 500", 0, 500, false, false, 25},
        {"negative level-up bonus ignored", 0, -300, false, false, 42},
    };
    for (const auto& c : cases)
        EXPECT_EQ(metrics.effectiveAttackCooldownTicks(c.bonusPct, c.lvupDeci, c.potion, c.haste), c.ticks)
            << c.name;
}

TEST(WorldMetrics, cooldownNeverBelowTheFloor) {
    WorldMetrics metrics;
    // A 30 % bonus alone would give 30 ticks, so the floor of 35 decides the result.
    metrics.minAttackCooldownTicks = 35;
    EXPECT_EQ(metrics.effectiveAttackCooldownTicks(30, 0, false), 35);
}

TEST(MapMetrics, tableAndFallback) {
    EXPECT_EQ(core::mapMetricsFor("virnak_2km"), (MapMetrics{"virnak_2km", 600, 32, 9600, 0}));
    EXPECT_EQ(core::mapMetricsFor("subway_dungeon"), (MapMetrics{"subway_dungeon", 100, 32, 1600, 0}));
    EXPECT_EQ(core::mapMetricsFor("gangnam_subway"), (MapMetrics{"gangnam_subway", 100, 32, 1600, 100}));
    EXPECT_EQ(core::mapMetricsFor("gangbuk_subway"), (MapMetrics{"gangbuk_subway", 100, 32, 1600, 110}));
    EXPECT_EQ(core::mapMetricsFor("busan"), (MapMetrics{"busan", 200, 32, 3200, 0}));
    // An unknown or empty id falls back to the virnak_2km entry instead of reporting an error.
    EXPECT_EQ(core::mapMetricsFor("atlantis").mapId, "virnak_2km");
    EXPECT_EQ(core::mapMetricsFor("").mapId, "virnak_2km");
    for (const char* id : {"virnak_2km", "subway_dungeon", "busan"}) {
        const MapMetrics m = core::mapMetricsFor(id);
        // Half the side of the square grid: 600 * 32 / 2 = 9600.
        EXPECT_EQ(m.halfExtentCm, m.gridCells * m.cellCm / 2) << id;
    }
}

TEST(MapMetrics, activeMapAndReadOnlyGate) {
    WorldMetrics metrics;
    EXPECT_EQ(metrics.worldHalfExtentCm(), 9600);
    metrics.setActiveMap("busan");
    EXPECT_EQ(metrics.worldHalfExtentCm(), 3200);
    metrics.setActiveMap("nowhere");
    EXPECT_EQ(metrics.activeMap.mapId, "virnak_2km");

    // This map's last field is 100, the highest level that is read-only there. Level 0 is not
    // gated, and a map whose field is 0, such as busan, gates none of the levels tried.
    const MapMetrics gangnam = core::mapMetricsFor("gangnam_subway");
    EXPECT_TRUE(gangnam.isReadOnlyFor(100));
    EXPECT_TRUE(gangnam.isReadOnlyFor(1));
    EXPECT_FALSE(gangnam.isReadOnlyFor(101));
    EXPECT_FALSE(gangnam.isReadOnlyFor(0));
    for (int level : {1, 50, 999}) EXPECT_FALSE(core::mapMetricsFor("busan").isReadOnlyFor(level));
}

// The key "luck" has no value behind it and yields an empty label.
TEST(StatChoice, labelsOfTheInitialValues) {
    const core::StatChoiceValues values;
    const struct {
        const char* key;
        const char* label;
    } cases[] = {
        {"atk", "+0.1%"},   {"hp", "+0.4%"},   {"eva", "+0.2%p"}, {"def", "+1"}, {"aspd", "+0.5"},
        {"crit", "+0.2%p"}, {"mspd", "+0.8%"}, {"mp", "+1"},      {"luck", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(values.labelFor(c.key), c.label) << c.key;
    EXPECT_EQ(values.maxPointsPerStat, 100);
}

// Zero and negative server numbers leave the initial value standing, so hp stays 4 and def stays
// 1. The mp field is not set here and keeps its 10.
TEST(StatChoice, serverValuesReplaceOnlyWhenPositive) {
    core::StatChoiceValues values;
    core::ServerStatChoice server;
    server.atkDeciPctPerPoint = 25;
    server.hpDeciPctPerPoint = 0;
    server.defPerPoint = -3;
    server.maxPointsPerStat = 50;
    core::setServerLvUpStatChoice(values, server);
    EXPECT_EQ(values.atkDeciPctPerPoint, 25);
    EXPECT_EQ(values.hpDeciPctPerPoint, 4);
    EXPECT_EQ(values.defPerPoint, 1);
    EXPECT_EQ(values.mpDeciPerPoint, 10);
    EXPECT_EQ(values.maxPointsPerStat, 50);
    EXPECT_EQ(values.labelFor("atk"), "+2.5%");
}

// Both labels take tenths. The first keeps the sign even when the whole part is zero (-5 gives
// "-0.5"), while the second drops the fraction towards zero (-15 gives "-1", -5 gives "0").
TEST(StatChoice, numberLabels) {
    const struct {
        int tenths;
        const char* deci;
        const char* mp;
    } cases[] = {
        {25, "2.5", "2"},    {10, "1.0", "1"},  {0, "0.0", "0"},
        {-15, "-1.5", "-1"}, {-5, "-0.5", "0"}, {7, "0.7", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::deciPctLabel(c.tenths), c.deci) << c.tenths;
        EXPECT_EQ(core::mpAbsLabel(c.tenths), c.mp) << c.tenths;
    }
}

// The maximum form takes 0.4 of the screen unless told otherwise (800 gives 320) and leaves the
// minimum at 0. The fixed form sets both bounds to half the screen.
TEST(SheetConstraints, heightsFollowTheScreen) {
    EXPECT_EQ(core::sheetMaxHeightConstraints(800), (core::SheetHeightConstraints{0, 320}));
    EXPECT_EQ(core::sheetMaxHeightConstraints(800, 0.75), (core::SheetHeightConstraints{0, 600}));
    EXPECT_EQ(core::sheetFixedHeightConstraints(720), (core::SheetHeightConstraints{360, 360}));
}

}  // namespace
