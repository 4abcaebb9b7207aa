/*
 * Pins the arithmetic that turns worn gear, level and bonus points into effective stats.
 * auxGearTotals adds up the percentages of the auxiliary items, and gearEffectiveStats combines
 * such bonuses with the set bonus, the set's enhancement, the points and a GearTuning.
 * Whole-number stats are truncated at each step, so the order of the steps shows in the results.
 * Points count in tenths of a percent or of a unit, and several stats are clamped.
 */
#include "game_data/gear_stats.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace catalogs {
namespace {

// Round numbers that keep the cases easy to follow by hand. Growth starts after level 1: at level
// 5 attack is 50 + 4 x 20 = 130 and max HP is 200 + 4 x 100 = 600.
constexpr GearTuning kTuning{.baseAtk = 50,
                             .atkPerLevel = 20,
                             .baseMaxHp = 200,
                             .maxHpPerLevel = 100,
                             .baseAtkSpeed = 70,
                             .atkSpeedCap = 300,
                             .walkSpeed = 120};

// Gives an empty slot the exact optional type that the case table and auxGearTotals take.
std::optional<QString> none() {
    return std::nullopt;
}

// Level 0 leaves the map without an entry, so these cases also cover a set whose enhancement was
// never recorded.
WornGear fullSet(const QString& setId, int enhanceLevel = 0) {
    WornGear gear;
    gear.fullSetId = setId;
    if (enhanceLevel) gear.setEnhanceLevels.insert(setId, enhanceLevel);
    return gear;
}

TEST(AuxGearTotals, sumsOnlyAuxiliaryItems) {
    struct Case {
        std::string name;
        std::optional<QString> a, b, c, d, e;
        AuxGearTotals totals;
    };
    // Ids are matched exactly, so "Warp_Pants" adds nothing. Items are recognised by id and not by
    // argument position, and nothing removes duplicates: two servo_gloves at 3% attack and 1% crit
    // give 6 and 2. The def of 8 from obsidian_shroud is the value that its effect line shows as
    // +80.
    const Case cases[] = {
        {"all absent", none(), none(), none(), none(), none(), {}},
        {"set items add nothing", "s1_weapon", "s1_armor", "s1_accessory", none(), none(), {}},
        {"unknown and empty ids add nothing", "s5_weapon", "", "potion_hp", "Warp_Pants", none(), {}},
        {"one of each slot",
         "obsidian_shroud",
         "singularity_gauntlets",
         "warp_pants",
         "spectre_helmet",
         "vital_boots",
         {.atkPct = 12, .critPct = 5, .def = 8, .movePct = 8, .evaPct = 5, .hpPct = 5}},
        {"three slots only",
         "phase_cloak",
         "servo_gloves",
         "servo_pants",
         none(),
         none(),
         {.atkPct = 3, .critPct = 1, .def = 3, .movePct = 3}},
        {"the same item twice counts twice",
         "servo_gloves",
         none(),
         none(),
         "servo_gloves",
         none(),
         {.atkPct = 6, .critPct = 2}},
        {"position does not matter",
         "field_boots",
         "scout_helmet",
         none(),
         none(),
         none(),
         {.evaPct = 1, .hpPct = 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(auxGearTotals(c.a, c.b, c.c, c.d, c.e), c.totals);
    }
    // The last two arguments can be left out and then count as empty slots.
    EXPECT_EQ(auxGearTotals("graphene_cloak", "arc_gauntlets", "flux_pants"),
              (AuxGearTotals{.atkPct = 5, .critPct = 2, .def = 5, .movePct = 4}));
}

struct StatsCase {
    std::string name;
    WornGear gear;
    int level;
    LvUpBonus points;
    GearEffectiveStats stats;  // atk, setDef, def, critPct, atkSpeed, moveSpeed, evaPct, maxHp
    // Comes last and has a default, so that only the case needing another tuning has to spell one
    // out.
    GearTuning tuning = kTuning;
};

// Builds gear by letting the caller change an empty WornGear, for cases that need single slots or
// an enhancement without its set.
WornGear wearing(std::function<void(WornGear&)> change) {
    WornGear gear;
    change(gear);
    return gear;
}

TEST(GearEffectiveStats, followsEveryStepOfTheFormulas) {
    // clang-format off
    const StatsCase cases[] = {
        {"bare at level 1", {}, 1, {}, {50, 0, 0, 1.0, 70.0, 120, 0, 200}},
        {"level scales attack and max HP", {}, 5, {}, {130, 0, 0, 1.0, 70.0, 120, 0, 600}},
        {"full s1 set", fullSet("s1"), 1, {}, {55, 100, 0, 5.0, 90.0, 120, 0, 200}},
        {"full set at enhancement 3 adds 9 attack-speed points",
         fullSet("s1", 3), 1, {}, {55, 100, 0, 5.0, 99.0, 120, 0, 200}},
        {"enhancement of a set not fully worn is ignored",
         wearing([](WornGear& g) { g.setEnhanceLevels.insert("s1", 3); }), 1, {},
         {50, 0, 0, 1.0, 70.0, 120, 0, 200}},
        {"enhancement of another set is ignored",
         wearing([](WornGear& g) { g.fullSetId = "s2"; g.setEnhanceLevels.insert("s1", 3); }), 1, {},
         {65, 300, 0, 15.0, 120.0, 120, 0, 200}},
        {"a full set without a bonus row still counts its enhancement",
         fullSet("s5", 2), 1, {}, {50, 0, 0, 1.0, 76.0, 120, 0, 200}},
        // 70 x 152 / 100 = 106 (106.4), then 106 x 1015 / 1000 = 107 (107.59): each step truncates.
        {"set, gloves and points multiply attack in turn",
         wearing([](WornGear& g) { g.fullSetId = "s4"; g.gloves = "singularity_gauntlets"; }), 2, {.atk = 15},
         {107, 400, 0, 25.0, 140.0, 120, 0, 300}},
        {"a negative attack bonus changes nothing", {}, 1, {.atk = -200}, {50, 0, 0, 1.0, 70.0, 120, 0, 200}},
        {"defense from cloak and points in steps of 10",
         wearing([](WornGear& g) { g.cloak = "phase_cloak"; }), 1, {.def = 25},
         {50, 0, 5.5, 1.0, 70.0, 120, 0, 200}},
        {"crit from gloves and points on top of the base 1%",
         wearing([](WornGear& g) { g.gloves = "servo_gloves"; }), 1, {.crit = 15},
         {51, 0, 0, 3.5, 70.0, 120, 0, 200}},
        {"attack-speed bonus adds tenths", {}, 1, {.atkSpeed = 250}, {50, 0, 0, 1.0, 95.0, 120, 0, 200}},
        {"attack-speed bonus above 500 counts as 500",
         {}, 1, {.atkSpeed = 700}, {50, 0, 0, 1.0, 120.0, 120, 0, 200}},
        {"negative attack-speed bonus counts as 0",
         {}, 1, {.atkSpeed = -50}, {50, 0, 0, 1.0, 70.0, 120, 0, 200}},
        {"attack speed stops at the cap",
         fullSet("s4", 50), 1, {.atkSpeed = 500}, {70, 400, 0, 20.0, 300.0, 120, 0, 200}},
        {"attack speed never drops below 1.0",
         {}, 1, {}, {50, 0, 0, 1.0, 1.0, 120, 0, 200},
         GearTuning{.baseAtk = 50, .atkPerLevel = 20, .baseMaxHp = 200, .maxHpPerLevel = 100,
                    .baseAtkSpeed = 0, .atkSpeedCap = 300, .walkSpeed = 120}},
        {"trousers scale the walk speed, truncating",
         wearing([](WornGear& g) { g.legs = "photon_pants"; }), 1, {}, {50, 0, 0, 1.0, 70.0, 128, 0, 200}},
        {"move bonus above 1000 counts as 1000",
         wearing([](WornGear& g) { g.legs = "photon_pants"; }), 1, {.moveSpeed = 1500},
         {50, 0, 0, 1.0, 70.0, 256, 0, 200}},
        {"move bonus alone", {}, 1, {.moveSpeed = 55}, {50, 0, 0, 1.0, 70.0, 126, 0, 200}},
        {"evasion from helmet and points",
         wearing([](WornGear& g) { g.helmet = "scout_helmet"; }), 1, {.eva = 15},
         {50, 0, 0, 1.0, 70.0, 120, 2.5, 200}},
        {"evasion is capped at 80",
         wearing([](WornGear& g) { g.helmet = "spectre_helmet"; }), 1, {.eva = 900},
         {50, 0, 0, 1.0, 70.0, 120, 80.0, 200}},
        {"evasion never drops below 0", {}, 1, {.eva = -100}, {50, 0, 0, 1.0, 70.0, 120, 0, 200}},
        // 400 x 105 / 100 = 420, then 420 x 1033 / 1000 = 433 (433.86).
        {"boots and points scale max HP in turn",
         wearing([](WornGear& g) { g.boots = "vital_boots"; }), 3, {.maxHp = 33},
         {90, 0, 0, 1.0, 70.0, 120, 0, 433}},
        {"set items and unknown ids in auxiliary slots give nothing",
         wearing([](WornGear& g) { g.cloak = "s1_armor"; g.boots = "mystery"; }), 1, {},
         {50, 0, 0, 1.0, 70.0, 120, 0, 200}},
    };
    // clang-format on
    for (const StatsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GearEffectiveStats stats = gearEffectiveStats(c.gear, c.level, c.points, c.tuning);
        // The percentages of set and gloves are added before they multiply: 40 + 12 gives the
        // factor 152 in the s4 case. Points follow as a second factor in thousandths. servo_gloves
        // alone give 50 x 103 / 100 = 51, cut from 51.5.
        EXPECT_EQ(stats.atk, c.stats.atk);
        // Set defense is kept apart from def, which takes only the cloak and the points: 3 + 25 /
        // 10 = 5.5 with phase_cloak.
        EXPECT_EQ(stats.setDef, c.stats.setDef);
        EXPECT_DOUBLE_EQ(stats.def, c.stats.def);
        // A full set's crit takes the place of the base 1%: s1 gives 5, not 6. Gloves and points
        // are added to whichever applies, as in 1 + 1 + 1.5 = 3.5 for servo_gloves and 20 + 5 = 25
        // for s4 with singularity_gauntlets.
        EXPECT_DOUBLE_EQ(stats.critPct, c.stats.critPct);
        // Each enhancement level adds 3, so s1 at level 3 gives 70 + 20 + 9 = 99. Points are
        // limited to 0 to 500 before they are divided by ten, and the cap applies to the sum: 70 +
        // 70 + 150 + 50 = 340 becomes 300.
        EXPECT_DOUBLE_EQ(stats.atkSpeed, c.stats.atkSpeed);
        // The points act in thousandths and are limited to 1000, which at most doubles the speed:
        // 128 becomes 256. A bonus of 55 gives 120 x 1055 / 1000 = 126, cut from 126.6.
        EXPECT_EQ(stats.moveSpeed, c.stats.moveSpeed);
        // The limits apply after adding: spectre_helmet's 5 and 900 points make 5 + 90 = 95, which
        // becomes 80.
        EXPECT_DOUBLE_EQ(stats.evaPct, c.stats.evaPct);
        EXPECT_EQ(stats.maxHp, c.stats.maxHp);
    }
}

}  // namespace
}  // namespace catalogs
