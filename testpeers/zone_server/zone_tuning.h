#pragma once

#include <QString>
#include <cstdint>

namespace zonepeer {

/// The numbers the zone world plays by, which its welcome hands every client so that both sides agree:
/// reach, speeds, attack timing, hit points, attack and the experience curve.
namespace tuning {

inline constexpr int kTicksPerSecond = 30;
inline constexpr int kAttackRangeCm = 250;         // a hunter's reach
inline constexpr int kMonsterReachCm = 200;        // a monster's reach, inside the hunter's
inline constexpr int kWalkSpeed = 300;             // cm/s
inline constexpr int kRunSpeed = 390;              // cm/s while a run potion lasts
inline constexpr int kBaseAttackSpeedPct = 70;
inline constexpr int kAttackSpeedCapPct = 300;
inline constexpr int kAttackCooldownTicks = 30;    // at 100 % attack speed
inline constexpr int kAspdPotionBonusPct = 15;
inline constexpr int kMaxHpBase = 300, kMaxHpPerLevel = 50;
inline constexpr int kAttackBase = 14, kAttackPerLevel = 2;
inline constexpr int kXpStepBase = 2000, kXpCurveKneeLevel = 120, kXpPastKneePct = 300;
inline constexpr int kPotionTicks = 30 * kTicksPerSecond;  // a timed potion lasts 30 s
inline constexpr int kCritPotionPct = 5;                    // crit chance added while a crit potion lasts
inline constexpr int kMaxLevel = 999;

/// Experience a character needs to stand at `level`.
std::int64_t minXpForLevel(int level);
/// The level a total of experience gives, 1 to 999.
int levelForXp(std::int64_t xp);
/// Ticks between two attacks, with or without the attack-speed potion.
int attackCooldownTicks(bool aspdPotion);
int maxHpAt(int level);
/// The WELCOME line's tokens after the session id, as the client reads them by position.
QString welcomeTail();

}  // namespace tuning

}  // namespace zonepeer
