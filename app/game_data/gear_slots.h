#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "game_data/catalog_table.h"
#include "l10n/localized_text.h"

namespace catalogs {

/// Where a slot sits on the gear sheet: the three set slots are filled as one set, the rest one item at a
/// time.
enum class GearSlotGroup { mainSet, auxiliary };

/// One of the eight equipment slots; the id is also the gear's slot and the word sent on unequip.
struct GearSlotDef {
    const char* id;
    GearSlotGroup group;
    l10n::LocalizedText label;
    std::uint32_t color;
    char32_t icon;  // light-style glyph of the slot's items (and of an empty auxiliary slot)
};

extern const CatalogTable<GearSlotDef, 8> kGearSlots;

/// The auxiliary slots in the one order every part of the gear sheet shows them.
inline constexpr std::array<const char*, 5> kAuxSlotOrder{"helmet", "cloak", "gloves", "legs", "boots"};

/// The light-style crate glyph, shown for anything without an icon of its own.
inline constexpr char32_t kCrateGlyph = 62622;

/// The slot's label in `lang`; an unknown slot id is returned unchanged.
QString slotLabel(QStringView slotId, l10n::Lang lang);
/// The slot colour of a section or inventory tab; "potions" has its own, any other key a neutral teal.
std::uint32_t tabColor(QStringView key);
/// The icon of an empty auxiliary slot; every other slot shows the crate.
char32_t slotIconFallback(QStringView slotId);

}  // namespace catalogs
