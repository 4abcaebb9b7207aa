/*
 * Feeds hand-made states to the automatic potion check and reads back which potion, if any, it
 * picks. The table gives each state to a new AutoPotionTick, so its first call checks at once and
 * only the state decides. The timing tests keep one object over many 1/60 s steps, because the
 * wait between checks and the cooling of a drunk potion live in it. A choice starts that cooling
 * only when accepted() is called with it.
 */
#include "world/loop/auto_potion_tick.h"

#include <gtest/gtest.h>

namespace {

using game::AutoPotionTick;
using game::AutoPotionTickInput;

constexpr double kPotionTickDt = 1.0 / 60.0;

// With 200 maximum HP and a 40 % threshold the limit is 80 HP, which counts as low enough. Run
// potions are in stock, but cases about them must set runEnabled themselves.
AutoPotionTickInput hpAt(int hp) {
    AutoPotionTickInput in;
    in.dt = kPotionTickDt;
    in.hasSelf = true;
    in.potions.hp = hp;
    in.potions.maxHp = 200;
    in.potions.hpPotions = 3;
    in.potions.runPotions = 2;
    in.potions.settings.hpEnabled = true;
    in.potions.settings.hpThresholdPct = 40;
    return in;
}

struct PotionCase {
    const char* name;
    AutoPotionTickInput in;
    std::optional<QString> choice;
};

// Takes the input by value, so a change stays within its own case.
AutoPotionTickInput with(AutoPotionTickInput in, const std::function<void(AutoPotionTickInput&)>& change) {
    change(in);
    return in;
}

std::vector<PotionCase> potionCases() {
    const QString hp = QStringLiteral("potion_hp");
    const QString run = QStringLiteral("potion_run");
    return {
        {"hp80Of200DrinksAt40Pct", hpAt(80), hp},
        {"hp81DoesNot", hpAt(81), std::nullopt},
        {"noHpPotionLeft", with(hpAt(10), [](auto& in) { in.potions.hpPotions = 0; }), std::nullopt},
        {"maxHpZeroChoosesNothing", with(hpAt(0), [](auto& in) { in.potions.maxHp = 0; }), std::nullopt},
        {"gateClosed", with(hpAt(10), [](auto& in) { in.gateClosed = true; }), std::nullopt},
        {"noSelfState", with(hpAt(10), [](auto& in) { in.hasSelf = false; }), std::nullopt},
        {"runWith90TicksLeftDrinks",
         with(hpAt(200),
              [](auto& in) {
                  // At full HP the health check has nothing to do, which leaves the run potion to
                  // decide.
                  in.potions.settings.runEnabled = true;
                  in.potions.runPotionTicks = 90;
              }),
         run},
        {"runWith91TicksLeftDoesNot",
         with(hpAt(200),
              [](auto& in) {
                  in.potions.settings.runEnabled = true;
                  in.potions.runPotionTicks = 91;
              }),
         std::nullopt},
        {"hpComesBeforeRun", with(hpAt(10), [](auto& in) { in.potions.settings.runEnabled = true; }), hp},
    };
}

class AutoPotionTable : public testing::TestWithParam<PotionCase> {};

TEST_P(AutoPotionTable, firstCheckDecides) { EXPECT_EQ(AutoPotionTick().tick(GetParam().in), GetParam().choice); }

INSTANTIATE_TEST_SUITE_P(States, AutoPotionTable, testing::ValuesIn(potionCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutoPotionTick, checksEveryHalfSecondAndKeepsADrunkPotionCoolingForOneAndAHalf) {
    AutoPotionTick tick;
    std::vector<int> drinks;
    for (int i = 0; i < 180; ++i) {
        if (auto choice = tick.tick(hpAt(50))) {
            drinks.push_back(i);
            tick.accepted(*choice);
        }
    }
    // Checks every 0.5 s (31 or 32 steps); the drink at 0 blocks the potion until 1.5 s (step 90),
    // so the next drink is at the first check after it.
    ASSERT_EQ(drinks.size(), 2u);
    EXPECT_EQ(drinks[0], 0);
    EXPECT_GE(drinks[1], 91);
    EXPECT_LE(drinks[1], 96);
}

// accepted() is not called here, so nothing cools and only the wait between checks spaces the
// choices.
TEST(AutoPotionTick, aRefusedDrinkIsTriedAgainAtTheNextCheck) {
    AutoPotionTick tick;
    std::vector<int> checks;
    for (int i = 0; i < 100; ++i)
        if (tick.tick(hpAt(50))) checks.push_back(i);
    // With gaps of 31 or 32 steps the checks fall at 0, 31-32, 62-64 and 93-96; a fifth would come
    // at 124 or later.
    ASSERT_EQ(checks.size(), 4u);
    for (std::size_t i = 1; i < checks.size(); ++i) {
        EXPECT_GE(checks[i] - checks[i - 1], 31);
        EXPECT_LE(checks[i] - checks[i - 1], 32);
    }
}

TEST(AutoPotionTick, aClosedGateResetsTheTimerSoTheFirstCheckAfterItIsImmediate) {
    AutoPotionTick tick;
    ASSERT_TRUE(tick.tick(hpAt(50)));
    EXPECT_FALSE(tick.tick(hpAt(50)));
    // This call chooses nothing but clears the wait that silenced the call before it.
    EXPECT_FALSE(tick.tick(with(hpAt(50), [](auto& in) { in.gateClosed = true; })));
    EXPECT_TRUE(tick.tick(hpAt(50)));
}

}  // namespace
