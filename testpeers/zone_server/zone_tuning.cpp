/*
 * Works out the values that follow from the tuning constants: experience per level and back,
 * attack timing and hit points. It also lists the constants as the positional tail of the welcome
 * line, so server and client calculate with the same numbers.
 */
#include "zone_tuning.h"

#include <QStringList>
#include <algorithm>

namespace zonepeer::tuning {

// Level 2 needs 2000 and level 3 needs 6000. Past the knee each step costs three times as much:
// level 120 needs 14280000, level 121 adds 240000 * 300 / 100 = 720000 and needs 15000000. The
// 64-bit copies keep the products at high levels from overflowing an int.
std::int64_t minXpForLevel(int level) {
    const std::int64_t b = kXpStepBase, t = kXpCurveKneeLevel, l = level;
    if (l <= 1) return 0;
    if (l <= t) return b * (l - 1) * l / 2;
    return b * (t - 1) * t / 2 + (b * (l * (l - 1) / 2 - t * (t - 1) / 2) * kXpPastKneePct) / 100;
}

// Climbs until the next level costs more than xp, which works because the curve only rises.
// Negative totals give level 1.
int levelForXp(std::int64_t xp) {
    int level = 1;
    while (level < kMaxLevel && minXpForLevel(level + 1) <= xp) ++level;
    return level;
}

int attackCooldownTicks(bool aspdPotion) {
    // Speed is in tenths of a percent: 700 gives 30000 / 700 = 42 ticks, and 850 with the potion
    // gives 35. The cap of 300 % sets the floor at 10 ticks.
    const int speed = std::clamp((kBaseAttackSpeedPct + (aspdPotion ? kAspdPotionBonusPct : 0)) * 10, 10,
                                 kAttackSpeedCapPct * 10);
    return std::max(kAttackCooldownTicks * 1000 / speed, std::max(1, kAttackCooldownTicks * 100 / kAttackSpeedCapPct));
}

// Level 1 has 300 and each further level adds 50; a level below 1 counts as 1.
int maxHpAt(int level) {
    return kMaxHpBase + (std::max(1, level) - 1) * kMaxHpPerLevel;
}

QString welcomeTail() {
    // "-" leaves a value the world does not decide (separation, bubble life, level-up stat values) to
    // the client.
    const QString none = QStringLiteral("-");
    QStringList t;
    t << QString::number(kTicksPerSecond)  // 2: not read
      << none << none                        // 3 separation, 4 bubble life
      << QString::number(kXpStepBase) << QStringLiteral("virnak_2km") << QString::number(kXpCurveKneeLevel)
      << QString::number(kXpPastKneePct);
    for (int token = 9; token <= 15; ++token) t << none;  // level-up stat values and their cap
    t << QString::number(kAspdPotionBonusPct) << none << none  // 16, then 17 mp and 18 crit per point
      << QString::number(kBaseAttackSpeedPct) << QString::number(kAttackSpeedCapPct)
      << QString::number(kAttackCooldownTicks) << QString::number(kAttackRangeCm) << QString::number(kWalkSpeed)
      << QString::number(kRunSpeed) << QString::number(kMaxHpBase) << QString::number(kMaxHpPerLevel)
      << QString::number(kAttackBase) << QString::number(kAttackPerLevel);
    return t.join(QLatin1Char(' '));
}

}  // namespace zonepeer::tuning
