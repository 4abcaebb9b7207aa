/*
 * Turns an inventory snapshot into the plain values the gear sheet draws: a model for a set card,
 * the numbers on the tabs and the eight cells of the stats panel. The functions keep no state of
 * their own, so the sheet can call them afresh whenever it rebuilds. Set pieces are found by an id
 * joined from set and slot, while the stats go through gearEffectiveStats with tuning read from
 * WorldMetrics.
 */
#include "features/game/sheets/gear_set_cards.h"

#include <algorithm>
#include <cmath>

#include "game_data/gear_catalog.h"
#include "game_data/gear_stats.h"
#include "game_data/material_catalog.h"
#include "game_data/world_metrics.h"

namespace sheets {

QColor sheetSetColour(const QString& setId) {
    if (setId == QLatin1String("s1")) return QColor::fromRgba(0xFFFF7043);
    if (setId == QLatin1String("s3")) return QColor::fromRgba(0xFFC0C8D4);
    if (setId == QLatin1String("s2")) return QColor::fromRgba(0xFF42A5F5);
    if (setId == QLatin1String("s4")) return QColor::fromRgba(0xFFAB47BC);
    return QColor::fromRgba(catalogs::kUnknownGearColor);
}

// Set s1 is looked up as s1_weapon, s1_armor and s1_accessory, so item ids must keep this form.
// Holding just s1_armor gives owned 1 and missingSlots weapon, accessory.
SetCardModel setCardModel(const QString& setId, const zone::InventoryState& inventory) {
    SetCardModel m;
    m.setId = setId;
    m.worn = inventory.fullSetId() == setId;
    for (const char* slot : kSetSlots) {
        if (inventory.stackables.count(setId + QLatin1Char('_') + QLatin1String(slot)) > 0) ++m.owned;
        else m.missingSlots << QLatin1String(slot);
    }
    // 3 is the length of kSetSlots; the two must change together.
    m.complete = m.owned == 3;
    m.level = inventory.setEnhanceLevels.count(setId);
    const catalogs::GearSetBonus* bonus = catalogs::kGearSetBonus.find(setId);
    m.tier = bonus ? bonus->tier : 0;
    // An unworn set keeps enhance at hidden, though its level and tier are already filled in for
    // the card.
    if (!m.worn) return m;
    const catalogs::EnhanceCostDef* cost = catalogs::enhanceCostForTier(m.tier);
    // A tier without a cost entry counts as not affordable. The null test must come first because
    // the later terms read through cost.
    const bool affordable =
        cost != nullptr && inventory.materials.count(QLatin1String(cost->materialId)) >= cost->materialCount &&
        inventory.materials.count(QLatin1String(catalogs::kBrokenBatteryId)) >= cost->batteryCount;
    // The level cap wins over the materials: at level 3 the result is max even if the cost could
    // be paid.
    if (m.level >= 3) m.enhance = SetCardModel::Enhance::max;
    else m.enhance = affordable ? SetCardModel::Enhance::affordable : SetCardModel::Enhance::needMaterials;
    return m;
}

// Adds up quantities, not distinct ids: two of one weapon and one armor piece give sets = 3. Gear
// whose slot is in neither list is left out.
GearTabCounts gearTabCounts(const zone::InventoryState& inventory) {
    GearTabCounts counts;
    for (const auto& [id, count] : inventory.stackables) {
        const QString slot = catalogs::gearDefOf(id).slot;
        if (slot == QLatin1String("weapon") || slot == QLatin1String("armor") || slot == QLatin1String("accessory"))
            counts.sets += count;
        else if (slot == QLatin1String("helmet") || slot == QLatin1String("cloak") || slot == QLatin1String("gloves") ||
                 slot == QLatin1String("legs") || slot == QLatin1String("boots"))
            counts.armor += count;
    }
    for (const auto& [id, count] : inventory.materials) {
        // A material missing from the catalog counts as a part, the same split the sheet's parts
        // tab makes.
        const auto* def = catalogs::kMaterialCatalog.find(id);
        if (def == nullptr || def->category != catalogs::MaterialCategory::container) counts.parts += count;
    }
    counts.potions = inventory.hpPotions + inventory.runPotions + inventory.aspdPotions + inventory.critPotions;
    return counts;
}

}  // namespace sheets

namespace sheets {

namespace {

// Matched by position with values and highlighted in gearStatCells; the sheet also relies on index
// 7 being max MP.
constexpr l10n::LocalizedText kStatLabels[] = {
    {.en = "Attack", .ko = "공격력", .ja = "攻撃力", .zh = "攻击力"},
    {.en = "Max HP", .ko = "최대 HP", .ja = "最大HP", .zh = "最大HP"},
    {.en = "Evasion", .ko = "회피", .ja = "回避", .zh = "闪避"},
    {.en = "Defense", .ko = "방어력", .ja = "防御力", .zh = "防御力"},
    {.en = "Crit", .ko = "크리티컬", .ja = "クリティカル", .zh = "暴击"},
    {.en = "Atk Spd", .ko = "공격속도", .ja = "攻撃速度", .zh = "攻速"},
    {.en = "Move", .ko = "이동속도", .ja = "移動速度", .zh = "移速"},
    {.en = "Max MP", .ko = "최대 MP", .ja = "最大MP", .zh = "最大MP"},
};

QString oneDecimal(double v) { return QString::number(v, 'f', 1); }

}  // namespace

QList<GearStatCell> gearStatCells(const zone::InventoryState& inventory, int level,
                                  const std::optional<zone::LvUpPointsEvent>& points, int maxMp, l10n::Lang lang) {
    catalogs::WornGear worn;
    worn.fullSetId = inventory.fullSetId();
    for (const auto& [setId, enhanceLevel] : inventory.setEnhanceLevels) worn.setEnhanceLevels.insert(setId, enhanceLevel);
    worn.cloak = inventory.cloak;
    worn.gloves = inventory.gloves;
    worn.legs = inventory.legs;
    worn.helmet = inventory.helmet;
    worn.boots = inventory.boots;
    catalogs::LvUpBonus bonus;
    if (points) {
        // Filled by position, so the values must follow the field order of LvUpBonus.
        bonus = {points->atkBonus, points->hpBonus,   points->evaBonus, points->defBonus,
                 points->aspdBonus, points->mspdBonus, points->critBonus};
    }
    const core::WorldMetrics& m = core::WorldMetrics::instance();
    const catalogs::GearTuning tuning{m.attackBase,         m.attackPerLevel,     m.maxHpBase,        m.maxHpPerLevel,
                                      m.baseAttackSpeedPct, m.maxAttackSpeedPct, m.walkSpeedCmPerSec};
    const catalogs::GearEffectiveStats s = catalogs::gearEffectiveStats(worn, level, bonus, tuning);
    // The def part weighs ten times the setDef part: setDef 12 and def 3.5 give 47.
    const int defense = std::clamp(int(std::lround(s.setDef + s.def * 10)), 0, 1000);
    // A whole speed is shown without a decimal: 110 gives "110", 112.5 gives "112.5".
    const bool wholeSpeed = s.atkSpeed == std::floor(s.atkSpeed);
    const QString values[] = {
        QString::number(s.atk),
        QString::number(s.maxHp),
        oneDecimal(s.evaPct) + QStringLiteral("%"),
        QString::number(defense),
        oneDecimal(s.critPct) + QStringLiteral("%"),
        wholeSpeed ? QString::number(std::int64_t(s.atkSpeed)) : oneDecimal(s.atkSpeed),
        QString::number(s.moveSpeed),
        QString::number(maxMp),
    };
    // Max HP is compared with the bare value for the level, so at level 1 the limit is maxHpBase
    // itself. The max MP limit of 100 is repeated in the sheet's own listener.
    const bool highlighted[] = {
        false,
        s.maxHp > m.maxHpBase + (level - 1) * m.maxHpPerLevel,
        s.evaPct > 0,
        defense > 0,
        false,
        false,
        s.moveSpeed > 120,
        maxMp > 100,
    };
    QList<GearStatCell> cells;
    for (int i = 0; i < 8; ++i) cells.append({kStatLabels[i].in(lang), values[i], highlighted[i]});
    return cells;
}

}  // namespace sheets
