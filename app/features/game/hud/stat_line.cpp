/*
 * Computes the displayed stats from level, gear, points and timed effects in integer arithmetic,
 * then formats them as one localized line. Apart from its arguments, the computation reads only
 * the gear set table.
 */
#include "features/game/hud/stat_line.h"

#include <algorithm>

#include "game_data/gear_catalog.h"
#include "game_data/world_metrics.h"

namespace hud {

namespace {

const catalogs::GearSetBonus* setBonusOf(const std::optional<QString>& setId) {
    return setId ? catalogs::kGearSetBonus.find(*setId) : nullptr;
}

}  // namespace

StatLineValues computeStatLine(const StatLineInputs& in, const core::WorldMetrics& m, int kneeLevel) {
    // The inner max keeps the upper bound at 1 or more; std::clamp is undefined when its bounds
    // are reversed.
    const int level = std::clamp(in.level, 1, std::max(1, kneeLevel));
    const catalogs::GearSetBonus* set = setBonusOf(in.fullSetId);
    const zone::LvUpPointsEvent points = in.points.value_or(zone::LvUpPointsEvent{});
    StatLineValues v;

    v.atk = std::int64_t(m.attackBase) + std::int64_t(level - 1) * m.attackPerLevel;
    const int atkPct = (set ? set->atkPct : 0) + in.aux.atkPct;
    // The bonuses multiply one after the other and each division drops the fraction: 101 with 10 %
    // gives 111, and a point bonus of 50 per mille then gives 116.
    if (atkPct > 0) v.atk = v.atk * (atkPct + 100) / 100;
    if (points.atkBonus >= 1) v.atk = v.atk * (points.atkBonus + 1000) / 1000;

    // A set's 120, auxiliary gear's 3 (times ten) and 45 from points give 195.
    v.def = std::clamp((set ? set->def : 0) + in.aux.def * 10 + points.defBonus, 0, 1000);

    // Without a known set the base is 1. Point bonuses count in tenths and lose the remainder, so
    // 25 adds 2.
    v.crit = (set ? set->critPct : 1) + in.aux.critPct + (in.critPotionLeft > 0 ? 5 : 0) + points.critBonus / 10;

    // Works in tenths: set speed 8, enhancement 2 and base 100 give (8 + 6 + 100) * 10 = 1140.
    int d = ((set ? set->atkSpeed : 0) + 3 * (set ? in.setEnhanceLevel : 0) + m.baseAttackSpeedPct) * 10;
    if (in.aspdPotionTicks > 0) d += m.aspdPotionBonusPct * 10;
    if (in.hasteBuffTicks > 0) d += 200;
    if (points.aspdBonus > 0) d += std::clamp(points.aspdBonus, 0, 500);
    // The floor of 10 is applied last, so it wins even over a lower cap.
    v.attackSpeedTenths = std::max(std::min(d, m.maxAttackSpeedPct * 10), 10);

    v.moveSpeed = in.runPotionTicks >= 1 ? m.runSpeedCmPerSec : m.walkSpeedCmPerSec;
    if (in.aux.movePct > 0) v.moveSpeed = v.moveSpeed * (in.aux.movePct + 100) / 100;
    const int mspd = std::clamp(points.mspdBonus, 0, 1000);
    if (mspd >= 1) v.moveSpeed = v.moveSpeed * (mspd + 1000) / 1000;
    return v;
}

QString formatAttackSpeed(int tenths) {
    if (tenths % 10 == 0) return QString::number(tenths / 10);
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(std::abs(tenths % 10));
}

QString statLineText(l10n::Lang lang, const StatLineValues& v) {
    static constexpr l10n::LocalizedText kStatLine{.en = "ATK %1 · DEF %2 · CRIT %3% · AS %4 · MS %5",
                                                   .ko = "공격 %1 · 방어 %2 · 치명 %3% · 공속 %4 · 이속 %5",
                                                   .ja = "攻撃 %1 · 防御 %2 · 会心 %3% · 攻速 %4/s · 移速 %5",
                                                   .zh = "攻击 %1 · 防御 %2 · 暴击 %3% · 攻速 %4/s · 移速 %5"};
    return kStatLine.format(lang, v.atk, v.def, v.crit, formatAttackSpeed(v.attackSpeedTenths), v.moveSpeed);
}

}  // namespace hud
