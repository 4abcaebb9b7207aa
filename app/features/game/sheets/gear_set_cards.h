#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "l10n/localized_text.h"
#include "protocol/inventory_records.h"
#include "protocol/zone_records.h"

namespace sheets {

/// The set cards in their order on the sheet (tier order).
inline constexpr std::array<const char*, 4> kSetCardOrder = {"s1", "s3", "s2", "s4"};
/// The sheet's colour of a set (s3 is a lighter silver than the catalog's).
QColor sheetSetColour(const QString& setId);

/// The three slots of a set, in the order they are equipped.
inline constexpr std::array<const char*, 3> kSetSlots = {"weapon", "armor", "accessory"};

/// What one set card shows, from the inventory.
struct SetCardModel {
    QString setId;
    bool worn = false;
    int owned = 0;
    bool complete = false;
    /// Slot ids whose item is missing, in slot order.
    QStringList missingSlots;
    int level = 0;
    int tier = 0;

    enum class Enhance { hidden, max, affordable, needMaterials };
    /// The enhance button of the worn set's card.
    Enhance enhance = Enhance::hidden;
};

SetCardModel setCardModel(const QString& setId, const zone::InventoryState& inventory);

/// The tab counts of the gear sheet.
struct GearTabCounts {
    int sets = 0;
    int armor = 0;
    int parts = 0;
    int potions = 0;
};
GearTabCounts gearTabCounts(const zone::InventoryState& inventory);

}  // namespace sheets

namespace sheets {

/// One cell of the gear sheet's stats panel.
struct GearStatCell {
    QString label;
    QString value;
    bool highlighted = false;
    bool operator==(const GearStatCell&) const = default;
};

/// The eight cells (attack, max HP, evasion, defense, crit, attack speed, move, max MP) for the
/// inventory, the character's level, its level-up points and its maximum MP.
QList<GearStatCell> gearStatCells(const zone::InventoryState& inventory, int level,
                                  const std::optional<zone::LvUpPointsEvent>& points, int maxMp, l10n::Lang lang);

}  // namespace sheets
