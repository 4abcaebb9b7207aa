/*
 * Spreads the tuning values of a zone welcome over process-wide singletons and setters. Most
 * values pass through setIfPositive, which leaves the target alone when a value is absent, zero or
 * negative. A later welcome therefore overrides only what it carries, and earlier settings stay in
 * force.
 */
#include "features/game/welcome_tuning.h"

#include <algorithm>

#include "game_data/world_metrics.h"
#include "world/iso_hunt_world.h"
#include "world/render/chat_bubble_component.h"

namespace game {

namespace {

void setIfPositive(const std::optional<int>& value, int& target) {
    if (value && *value > 0) target = *value;
}

// A second overload is needed because an int reference cannot bind to a 64-bit field.
void setIfPositive(const std::optional<int>& value, std::int64_t& target) {
    if (value && *value > 0) target = *value;
}

}  // namespace

void applyWelcomeTuning(const zone::ZoneTuning& t) {
    // Zero is accepted here, unlike in setIfPositive, so spacing can be switched off.
    if (t.separationPx && *t.separationPx >= 0) IsoHuntWorld::activeSepSpacingPx() = double(*t.separationPx);
    ChatBubbleComponent::applyWelcomeBubbleLifetime(t.bubbleLifeSec);

    core::XpCurve& curve = core::XpCurve::instance();
    setIfPositive(t.xpCurveBase, curve.xpStepBase);
    setIfPositive(t.curveKneeLevel, curve.xpCurveBreakLevel);
    setIfPositive(t.pastKneePct, curve.xpPostBreakPct);

    // The per-point values are handed on as they arrived, with no check at this place.
    core::setServerLvUpStatChoice(core::ServerStatChoice{
        .atkDeciPctPerPoint = t.atkPerPoint,
        .hpDeciPctPerPoint = t.hpPerPoint,
        .evaDeciPctPerPoint = t.evaPerPoint,
        .defPerPoint = t.defPerPoint,
        .aspdDeciPerPoint = t.aspdPerPoint,
        .critDeciPctPerPoint = t.critPerPoint,
        .mspdDeciPctPerPoint = t.mspdPerPoint,
        .mpDeciPerPoint = t.mpPerPoint,
        .maxPointsPerStat = t.maxPointsPerStat,
    });

    core::WorldMetrics& m = core::WorldMetrics::instance();
    if (t.aspdPotionBonus && *t.aspdPotionBonus >= 0) m.aspdPotionBonusPct = *t.aspdPotionBonus;
    setIfPositive(t.baseAttackSpeed, m.baseAttackSpeedPct);
    setIfPositive(t.attackSpeedCap, m.maxAttackSpeedPct);
    setIfPositive(t.cooldownNumerator, m.baseAttackCooldownTicks);
    // The shortest cooldown needs both values: numerator 30 and cap 250 give 3000 / 250 = 12
    // ticks. Integer division can reach 0, so 1 is the floor.
    if (t.attackSpeedCap && *t.attackSpeedCap > 0 && t.cooldownNumerator && *t.cooldownNumerator > 0)
        m.minAttackCooldownTicks = std::max(1, *t.cooldownNumerator * 100 / *t.attackSpeedCap);
    setIfPositive(t.attackRangeCm, m.attackRangeCm);
    setIfPositive(t.walkSpeed, m.walkSpeedCmPerSec);
    setIfPositive(t.runSpeed, m.runSpeedCmPerSec);
    setIfPositive(t.maxHpBase, m.maxHpBase);
    setIfPositive(t.maxHpPerLevel, m.maxHpPerLevel);
    setIfPositive(t.attackBase, m.attackBase);
    setIfPositive(t.attackPerLevel, m.attackPerLevel);
}

}  // namespace game
