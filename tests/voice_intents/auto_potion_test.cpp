/*
 * Covers the choice of the next potion to drink and the settings that steer it. The decision cases
 * start from a fully stocked player whose effects have all run out, then change one or a few
 * inputs, so the expected potion shows which rule decided. The order is health, run, attack speed,
 * crit, and a potion that is switched off, out of stock, cooling down or still in effect passes
 * the turn to the next. The remaining cases cover storing, reading and copying the settings.
 */
#include "game_data/auto_potion.h"

#include <gtest/gtest.h>

#include <optional>

#include "base/json.h"

namespace {

using game::AutoPotionInputs;
using game::AutoPotionSettings;

// The values are positional: the health, run, attack speed and crit switches, then the health
// threshold in percent.
AutoPotionSettings allOn() {
    return {true, true, true, true, 40};
}

/// Full stock, every effect run out, nothing cooling down.
AutoPotionInputs stocked(int hp, int maxHp, AutoPotionSettings settings) {
    // The effect ticks and the cooldown set stay at their defaults, which is what makes every
    // potion due.
    return {.hp = hp,
            .maxHp = maxHp,
            .hpPotions = 5,
            .runPotions = 5,
            .atkspeedPotions = 5,
            .critPotions = 5,
            .settings = settings};
}

TEST(AutoPotion, decidesAtItsThresholdsInPriorityOrder) {
    // The threshold is left at its default of 40 percent, on which the 40 and 41 hp cases rely.
    const AutoPotionSettings hpOnly{.hpEnabled = true};
    struct Case {
        const char* name;
        AutoPotionInputs in;
        std::optional<QString> expected;
    };
    auto noHpStock = stocked(10, 100, allOn());
    noHpStock.hpPotions = 0;
    auto runLasting = stocked(100, 100, allOn());
    // An effect is renewed once 90 or fewer ticks remain, so 91 and 90 are the two sides of that
    // limit.
    runLasting.runPotionTicks = 91;
    auto runEnding = stocked(100, 100, allOn());
    runEnding.runPotionTicks = 90;
    auto allRunning = stocked(100, 100, allOn());
    allRunning.runPotionTicks = allRunning.aspdPotionTicks = allRunning.critPotionTicks = 91;
    auto hpCooling = stocked(10, 100, allOn());
    // Health is low enough to drink at 10 of 100, but both health and run are cooling, so the turn
    // passes to attack speed.
    hpCooling.onCooldown = {"potion_hp", "potion_run"};
    auto onlyCritLeft = stocked(100, 100, allOn());
    onlyCritLeft.runPotionTicks = 500;
    onlyCritLeft.atkspeedPotions = 0;
    // Without a positive max hp nothing is drunk, not even the effect potions that are due. The
    // last case is a single point over: 40,000,001 x 100 is 4,000,000,100 against 100,000,000 x 40
    // = 4,000,000,000. A percentage cut to a whole number first would give 40 and wrongly drink.
    const Case cases[] = {
        {"hp at the threshold", stocked(40, 100, hpOnly), "potion_hp"},
        {"hp just above it", stocked(41, 100, hpOnly), std::nullopt},
        {"no max hp", stocked(0, 0, allOn()), std::nullopt},
        {"negative max hp", stocked(-5, -1, allOn()), std::nullopt},
        {"health comes first", stocked(10, 100, allOn()), "potion_hp"},
        {"no health potions left", noHpStock, "potion_run"},
        {"a run effect with 91 ticks left", runLasting, "potion_atkspeed"},
        {"a run effect with 90 ticks left", runEnding, "potion_run"},
        {"every effect running", allRunning, std::nullopt},
        {"cooling potions are skipped", hpCooling, "potion_atkspeed"},
        {"crit last", onlyCritLeft, "potion_crit"},
        {"all switches off", stocked(1, 100, {}), std::nullopt},
        // Integer arithmetic without overflow: 30 000 000 x 100 does not fit in 32 bits.
        {"large hp", stocked(30'000'000, 100'000'000, hpOnly), "potion_hp"},
        {"large hp above the threshold", stocked(40'000'001, 100'000'000, hpOnly), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(game::decideAutoPotion(c.in), c.expected) << c.name;
}

TEST(AutoPotion, jsonFormWritesAllFiveKeysInOrder) {
    const AutoPotionSettings settings{.hpEnabled = true, .critEnabled = true, .hpThresholdPct = 35};
    EXPECT_EQ(settings.toJson().dump(), R"({"hp":true,"run":false,"atk":false,"crit":true,"hpPct":35})");
    const auto back = AutoPotionSettings::fromJson(settings.toJson());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, settings);
}

TEST(AutoPotion, readingClampsAndDefaults) {
    struct Case {
        const char* json;
        AutoPotionSettings expected;
    };
    // The threshold is kept within 5 to 95, and a fraction is cut, not rounded: 40.7 gives 40. The
    // two huge numbers do not fit an int, so they must be limited before being narrowed. Only a
    // JSON true turns a switch on; the text "true", 1 and null leave it off.
    const Case cases[] = {
        {R"({"hpPct":3})", {.hpThresholdPct = 5}},
        {R"({"hpPct":99})", {.hpThresholdPct = 95}},
        {R"({"hpPct":40.7})", {.hpThresholdPct = 40}},
        {R"({"hpPct":-1e30})", {.hpThresholdPct = 5}},
        {R"({"hpPct":18446744073709551615})", {.hpThresholdPct = 95}},
        {R"({})", {.hpThresholdPct = 40}},
        {R"({"hpPct":null})", {.hpThresholdPct = 40}},
        {R"({"hp":"true","run":1,"atk":null,"crit":true})", {.critEnabled = true}},
        {R"({"hp":true,"run":true,"atk":true,"crit":false,"hpPct":60})", {true, true, true, false, 60}},
    };
    for (const Case& c : cases) {
        const auto settings = AutoPotionSettings::fromJson(*base::json::parse(c.json));
        ASSERT_TRUE(settings.ok()) << c.json;
        EXPECT_EQ(*settings, c.expected) << c.json;
    }
}

TEST(AutoPotion, readingWrongTypesGivesAnError) {
    // Unlike a switch, a threshold of the wrong type is an error, as is a root that is not an
    // object.
    for (const char* json :
         {R"({"hpPct":"40"})", R"({"hpPct":[40]})", R"({"hpPct":true})", R"([1])", R"("x")"}) {
        const auto settings = AutoPotionSettings::fromJson(*base::json::parse(json));
        EXPECT_FALSE(settings.ok()) << json;
    }
}

TEST(AutoPotion, copyWithReplacesOnlyTheGivenFields) {
    const AutoPotionSettings base{.runEnabled = true, .hpThresholdPct = 30};
    const auto copy = base.copyWith({.hpEnabled = true, .hpThresholdPct = 50});
    // The run switch comes from base, while health and the threshold, 30 before, come from the
    // change.
    EXPECT_EQ(copy, (AutoPotionSettings{true, true, false, false, 50}));
    EXPECT_EQ(base.copyWith({}), base);
    EXPECT_EQ(qHash(copy), qHash(AutoPotionSettings{true, true, false, false, 50}));
}

}  // namespace
