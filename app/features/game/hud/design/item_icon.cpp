/*
 * Finds an item's icon and colour by asking the catalogs in turn; the first that knows the id
 * decides.
 */
#include "features/game/hud/design/item_icon.h"

#include "game_data/gear_catalog.h"
#include "game_data/material_catalog.h"
#include "game_data/potion_catalog.h"

namespace hud {

ItemIcon itemIconOf(const QString& itemId) {
    if (const auto* potion = catalogs::kPotionCatalog.find(itemId))
        return {catalogIcon(potion->icon), QColor::fromRgba(potion->color)};
    if (const auto* material = catalogs::kMaterialCatalog.find(itemId))
        return {catalogIcon(material->icon), QColor::fromRgba(material->color)};
    // Last, since this lookup gives a definition, not a pointer to test for null.
    const catalogs::GearDef gear = catalogs::gearDefOf(itemId);
    return {catalogIcon(gear.icon), QColor::fromRgba(gear.color)};
}

}  // namespace hud
