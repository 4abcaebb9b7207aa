// The arithmetic of the level-up stat choice: spent points, caps, the Max fill and the batch sent.
#include <gtest/gtest.h>

#include "features/game/sheets/stat_allocation.h"

namespace {

using sheets::StatAllocation;
using sheets::StatKey;

// Leaves the bonus and spent fields at their defaults, so a test sets just the ones it is about.
zone::LvUpPointsEvent eventWith(int points) {
    zone::LvUpPointsEvent e;
    e.points = points;
    return e;
}

// A recorded spent value is taken as it is. When it is 0, the count is worked out from the bonus
// by whole division.
TEST(StatSpent, comesFromTheSpentValueElseFromTheBonusOverThePerPointValue) {
    core::StatChoiceValues values;
    values.atkDeciPctPerPoint = 20;
    // A zero here makes the hp case below reach the division with a divisor of 0: a bonus of 400
    // must then read as 0 spent points.
    values.hpDeciPctPerPoint = 0;
    struct Case {
        const char* what;
        StatKey key;
        int bonus;
        int spent;
        int expected;
    };
    // In the second case 50 / 20 is 2.5 and must come out as 2, so a part of a point is dropped,
    // not rounded up.
    const Case cases[] = {
        {"spent wins", StatKey::atk, 50, 7, 7},
        {"bonus 50 at 20 per point", StatKey::atk, 50, 0, 2},
        {"per-point 0", StatKey::hp, 400, 0, 0},
        {"nothing", StatKey::crit, 0, 0, 0},
    };
    for (const Case& c : cases) {
        zone::LvUpPointsEvent e = eventWith(3);
        // Only atk and hp are copied into the event. The crit case holds nothing but zeros, so
        // skipping it loses nothing, but a case for another stat with real values needs its own
        // branch.
        if (c.key == StatKey::atk) {
            e.atkBonus = c.bonus;
            e.atkSpent = c.spent;
        } else if (c.key == StatKey::hp) {
            e.hpBonus = c.bonus;
            e.hpSpent = c.spent;
        }
        EXPECT_EQ(sheets::spentOf(c.key, e, values), c.expected) << c.what;
    }
    EXPECT_EQ(sheets::spentOf(StatKey::atk, std::nullopt, values), 0) << "no event";
}

TEST(StatPerPointText, readsTheBuiltInValues) {
    const core::StatChoiceValues values;
    // Paired with `kStatOrder` by index: a stat added there needs its text here at the same place,
    // or the loop reads past this array.
    const char* expected[] = {"+0.1%", "+0.4%", "+0.2%p", "+1", "+0.5", "+0.8%", "+1", "+0.2%p"};
    for (std::size_t i = 0; i < sheets::kStatOrder.size(); ++i)
        EXPECT_EQ(sheets::perPointText(sheets::kStatOrder[i], values), QString::fromLatin1(expected[i])) << i;
}

TEST(StatAllocation, maxFillsUpToTheCapOrTheRemainingPoints) {
    const std::optional<zone::LvUpPointsEvent> event = eventWith(5);
    StatAllocation a;
    const int cap = 10;
    // 8 of 10 are already spent, so the cap leaves room for 2 although 5 points remain. Def below
    // has room for 10 but gets the 3 points left over.
    a.addMax(StatKey::atk, 8, cap, a.remaining(event));
    EXPECT_EQ(a.pending(StatKey::atk), 2);
    EXPECT_TRUE(a.maxed(StatKey::atk, 8, cap));
    EXPECT_FALSE(a.canAdd(StatKey::atk, 8, cap, a.remaining(event)));
    EXPECT_EQ(a.remaining(event), 3);
    a.addMax(StatKey::def, 0, cap, a.remaining(event));
    EXPECT_EQ(a.pending(StatKey::def), 3);
    EXPECT_EQ(a.remaining(event), 0);
    EXPECT_FALSE(a.canAdd(StatKey::crit, 0, cap, a.remaining(event))) << "no point left";

    // Def goes from 3 to 2 and crit from 0 to 1. The batch has one slot for each stat, zeros
    // included, and its sum, 2 + 2 + 1, is again the 5 points of the event.
    a.remove(StatKey::def);
    a.add(StatKey::crit);
    EXPECT_EQ(a.batch(), (QList<int>{2, 0, 0, 2, 0, 0, 0, 1}));
    EXPECT_EQ(a.allocated(), 5);

    // A newer event with fewer points makes the remainder negative: adding stops, removing works.
    const std::optional<zone::LvUpPointsEvent> fewer = eventWith(2);
    // 2 points minus the 5 still pending: the pending choice is kept and not trimmed to the newer
    // event.
    EXPECT_EQ(a.remaining(fewer), -3);
    EXPECT_FALSE(a.canAdd(StatKey::hp, 0, cap, a.remaining(fewer)));
    EXPECT_TRUE(a.canRemove(StatKey::atk));
    a.reset();
    EXPECT_EQ(a.allocated(), 0);
    a.remove(StatKey::atk);
    EXPECT_EQ(a.pending(StatKey::atk), 0) << "never below 0";
}

}  // namespace
