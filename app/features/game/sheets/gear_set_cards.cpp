#include "features/game/sheets/gear_set_cards.h"

#include "features/game/hud/gear_catalog.h"
#include "features/game/hud/material_catalog.h"

namespace sheets {

QColor sheetSetColour(const QString& setId) {
    if (setId == QLatin1String("s1")) return QColor::fromRgba(0xFFFF7043);
    if (setId == QLatin1String("s3")) return QColor::fromRgba(0xFFC0C8D4);
    if (setId == QLatin1String("s2")) return QColor::fromRgba(0xFF42A5F5);
    if (setId == QLatin1String("s4")) return QColor::fromRgba(0xFFAB47BC);
    return QColor::fromRgba(catalogs::kUnknownGearColor);
}

SetCardModel setCardModel(const QString& setId, const zone::InventoryState& inventory) {
    SetCardModel m;
    m.setId = setId;
    m.worn = inventory.fullSetId() == setId;
    for (const char* slot : kSetSlots) {
        if (inventory.stackables.count(setId + QLatin1Char('_') + QLatin1String(slot)) > 0) ++m.owned;
        else m.missingSlots << QLatin1String(slot);
    }
    m.complete = m.owned == 3;
    m.level = inventory.setEnhanceLevels.count(setId);
    const catalogs::GearSetBonus* bonus = catalogs::kGearSetBonus.find(setId);
    m.tier = bonus ? bonus->tier : 0;
    if (!m.worn) return m;
    const catalogs::EnhanceCostDef* cost = catalogs::enhanceCostForTier(m.tier);
    const bool affordable =
        cost != nullptr && inventory.materials.count(QLatin1String(cost->materialId)) >= cost->materialCount &&
        inventory.materials.count(QLatin1String(catalogs::kBrokenBatteryId)) >= cost->batteryCount;
    if (m.level >= 3) m.enhance = SetCardModel::Enhance::max;
    else m.enhance = affordable ? SetCardModel::Enhance::affordable : SetCardModel::Enhance::needMaterials;
    return m;
}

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
        const auto* def = catalogs::kMaterialCatalog.find(id);
        if (def == nullptr || def->category != catalogs::MaterialCategory::container) counts.parts += count;
    }
    counts.potions = inventory.hpPotions + inventory.runPotions + inventory.aspdPotions + inventory.critPotions;
    return counts;
}

}  // namespace sheets
