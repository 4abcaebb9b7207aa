/*
 * Turns gear bonuses into the text lines of an item tile and into the character's effective stats.
 * The stats path first sums the worn auxiliary items, then combines that sum with the full-set
 * row, level-up points and tuning values. Attack, move speed and max HP use 64-bit integers and
 * truncate at each scaling step, so the order of the steps affects the result.
 */
#include "game_data/gear_stats.h"

#include <algorithm>

#include "game_data/gear_catalog.h"

namespace catalogs {

namespace {

QString plusLine(const char* label, std::int64_t value, bool percent) {
    return QLatin1StringView(label) + QStringLiteral(" +") + QString::number(value) +
           (percent ? QStringLiteral("%") : QString());
}

QString attackLine(int atkPct, int baseAttack) {
    if (baseAttack < 1) return plusLine("ATK", atkPct, true);
    // Widened before multiplying so that a large base cannot overflow an int; a base of 255 at 10%
    // gives 2550 / 100 = 25.
    return plusLine("ATK", std::int64_t{baseAttack} * atkPct / 100, false);
}

QStringList auxEffectLines(const AuxGearBonus& aux, int baseAttack) {
    QStringList lines;
    if (aux.evaPct > 0) lines << plusLine("EVA", aux.evaPct, true);
    if (aux.atkPct > 0) lines << attackLine(aux.atkPct, baseAttack);
    if (aux.critPct > 0) lines << plusLine("CRIT", aux.critPct, true);
    if (aux.def > 0) lines << plusLine("DEF", aux.def * 10, false);
    if (aux.movePct > 0) lines << plusLine("MOVE", aux.movePct, true);
    if (aux.hpPct > 0) lines << plusLine("HP", aux.hpPct, true);
    return lines;
}

QStringList setEffectLines(const GearSetBonus& set, int baseAttack) {
    // Unlike the auxiliary lines, these are not filtered, so a set yields four lines even when a
    // value is zero.
    return {attackLine(set.atkPct, baseAttack), plusLine("DEF", set.def, false),
            plusLine("AS", set.atkSpeed, false), plusLine("CRIT", set.critPct, true)};
}

void addAux(AuxGearTotals& totals, const std::optional<QString>& itemId) {
    if (!itemId) return;
    const AuxGearBonus* aux = kAuxGearBonus.find(*itemId);
    if (!aux) return;
    totals.atkPct += aux->atkPct;
    totals.critPct += aux->critPct;
    totals.def += aux->def;
    totals.movePct += aux->movePct;
    totals.evaPct += aux->evaPct;
    totals.hpPct += aux->hpPct;
}

/// Scales `value` by (1 + bonus / divisor) when the bonus is positive, truncating.
std::int64_t scaled(std::int64_t value, std::int64_t bonus, std::int64_t divisor) {
    // Adding the divisor keeps the original value in the product: 105 with bonus 10 and divisor
    // 100 gives 105 * 110 / 100 = 115. A negative bonus changes nothing.
    return bonus > 0 ? value * (bonus + divisor) / divisor : value;
}

std::int64_t attackOf(const GearSetBonus* set, const AuxGearTotals& aux, int level, const LvUpBonus& points,
                      const GearTuning& tuning) {
    const std::int64_t base = tuning.baseAtk + std::int64_t{level - 1} * tuning.atkPerLevel;
    const int pct = (set ? set->atkPct : 0) + aux.atkPct;
    // Gear percentages are added together and applied first, then the points per mille on the
    // truncated result: 105 at 10% is 115, and 50 per mille on that gives 120.
    return scaled(scaled(base, pct, 100), points.atk, 1000);
}

double attackSpeedOf(const GearSetBonus* set, int enhanceLevel, const LvUpBonus& points,
                     const GearTuning& tuning) {
    const std::int64_t setPoints = (set ? set->atkSpeed : 0) + 3 * std::int64_t{enhanceLevel};
    // Working in tenths lets level-up points count for less than a whole point: 106 points become
    // 1060, and 25 bought tenths make 1085, returned as 108.5.
    std::int64_t tenths = (setPoints + tuning.baseAtkSpeed) * 10;
    tenths += std::clamp(points.atkSpeed, 0, 500);
    tenths = std::min(tenths, std::int64_t{tuning.atkSpeedCap} * 10);
    // The floor of 1.0 comes after the cap, so it holds even when the cap is lower.
    return static_cast<double>(std::max<std::int64_t>(tenths, 10)) / 10.0;
}

std::int64_t moveSpeedOf(const AuxGearTotals& aux, const LvUpBonus& points, const GearTuning& tuning) {
    const std::int64_t walk = aux.movePct < 1 ? tuning.walkSpeed : scaled(tuning.walkSpeed, aux.movePct, 100);
    return scaled(walk, std::clamp(points.moveSpeed, 0, 1000), 1000);
}

std::int64_t maxHpOf(const AuxGearTotals& aux, int level, const LvUpBonus& points, const GearTuning& tuning) {
    const std::int64_t base = tuning.baseMaxHp + std::int64_t{level - 1} * tuning.maxHpPerLevel;
    return scaled(scaled(base, aux.hpPct, 100), points.maxHp, 1000);
}

}  // namespace

QStringList gearEffectLines(QStringView itemId, int baseAttack) {
    if (const AuxGearBonus* aux = kAuxGearBonus.find(itemId)) return auxEffectLines(*aux, baseAttack);
    if (const GearSetBonus* set = kGearSetBonus.find(gearDefOf(itemId).setId)) {
        return setEffectLines(*set, baseAttack);
    }
    return {};
}

AuxGearTotals auxGearTotals(const std::optional<QString>& a, const std::optional<QString>& b,
                            const std::optional<QString>& c, const std::optional<QString>& d,
                            const std::optional<QString>& e) {
    AuxGearTotals totals;
    // The bonuses are only summed, so the order in which callers pass the slots does not matter.
    for (const auto* id : {&a, &b, &c, &d, &e}) addAux(totals, *id);
    return totals;
}

GearEffectiveStats gearEffectiveStats(const WornGear& gear, int level, const LvUpBonus& points,
                                      const GearTuning& tuning) {
    const GearSetBonus* set = gear.fullSetId ? kGearSetBonus.find(*gear.fullSetId) : nullptr;
    // Enhancement counts whenever a full set is worn, with or without a bonus row for it.
    const int enhanceLevel = gear.fullSetId ? gear.setEnhanceLevels.value(*gear.fullSetId, 0) : 0;
    const AuxGearTotals aux = auxGearTotals(gear.cloak, gear.gloves, gear.legs, gear.helmet, gear.boots);

    GearEffectiveStats stats;
    stats.atk = attackOf(set, aux, level, points, tuning);
    stats.setDef = set ? set->def : 0;
    // Dividing by 10 turns level-up defense points into steps: 3 auxiliary steps and 25 points
    // give 5.5. Set defense stays apart in setDef, in plain points.
    stats.def = aux.def + points.def / 10.0;
    // Without a set row the base is 1, so 4 from auxiliary items and 15 level-up tenths give 1 + 4
    // + 1.5 = 6.5.
    stats.critPct = (set ? set->critPct : 1) + aux.critPct + points.crit / 10.0;
    stats.atkSpeed = attackSpeedOf(set, enhanceLevel, points, tuning);
    stats.moveSpeed = moveSpeedOf(aux, points, tuning);
    stats.evaPct = std::clamp(aux.evaPct + points.eva / 10.0, 0.0, 80.0);
    stats.maxHp = maxHpOf(aux, level, points, tuning);
    return stats;
}

}  // namespace catalogs
