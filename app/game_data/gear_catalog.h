#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "game_data/catalog_table.h"
#include "l10n/localized_text.h"

namespace catalogs {

/// What the player sees of one gear item. Set items come from `gearCatalog()`; auxiliary items and ids the
/// catalog does not know get a fresh record from `gearDefOf`.
struct GearDef {
    QString id;
    QString setId;  // "s1".."s4" for set items, else empty
    QString slot;   // empty for a placeholder
    QString nameEn;
    char32_t icon = 0;
    std::uint32_t color = 0;

    /// The localized name; ids without a localized name (placeholders) show `nameEn`, i.e. the id.
    QString displayName(l10n::Lang lang) const;
};

/// The bonus of a full set (all three of its items worn).
struct GearSetBonus {
    const char* id;  // set id
    int tier;
    int atkPct;
    int def;       // defense points
    int atkSpeed;  // attack-speed points
    int critPct;
    l10n::LocalizedText name;  // `name.en` is the English set name
    std::uint32_t color;
};

/// The bonus of one auxiliary item; `def` is in steps of 10 defense points.
struct AuxGearBonus {
    const char* id;
    const char* slot;
    int tier;
    int atkPct;
    int critPct;
    int def;
    int movePct;
    int evaPct;
    int hpPct;
    l10n::LocalizedText name;  // `name.en` is the English name
};

/// The cost of one enhancement step of a full set of the given tier, besides the broken batteries.
struct EnhanceCostDef {
    int tier;
    const char* materialId;
    int materialCount;
    int batteryCount;
};

/// The four sets in tier order (s1, s3, s2, s4): the set ids do not follow the tiers.
extern const CatalogTable<GearSetBonus, 4> kGearSetBonus;
extern const CatalogTable<AuxGearBonus, 24> kAuxGearBonus;
extern const std::array<EnhanceCostDef, 4> kEnhanceCosts;
inline constexpr const char* kBrokenBatteryId = "material_broken_battery";

/// Colour of anything without a set or slot of its own (placeholders, unknown sets).
inline constexpr std::uint32_t kUnknownGearColor = 0xFFFFAB40;

/// The 12 set items in catalog order (s1 weapon, armor, accessory, then s2, s3, s4); built on first use.
class GearCatalog {
public:
    GearCatalog();
    const GearDef* find(QStringView id) const;
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    std::size_t size() const { return items_.size(); }

private:
    std::vector<GearDef> items_;
};
const GearCatalog& gearCatalog();

/// The set item, else the auxiliary item, else a placeholder named by the id itself. Never fails.
GearDef gearDefOf(QStringView itemId);
/// The set's localized name; an unknown id is returned unchanged.
QString gearSetDisplayName(QStringView setId, l10n::Lang lang);
/// The auxiliary item's tier, else its set's tier, else 0.
int gearTier(QStringView itemId);
std::uint32_t gearColorOf(QStringView itemId);
bool isAuxGear(QStringView itemId);
/// The enhancement cost of a set tier, or nullptr for a tier without one.
const EnhanceCostDef* enhanceCostForTier(int tier);

}  // namespace catalogs
