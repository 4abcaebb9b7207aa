#pragma once

#include <QString>
#include <cstdint>

#include "game_data/catalog_table.h"
#include "l10n/localized_text.h"

namespace catalogs {

/// One potion. The zone server applies the effects; the two tick counts (1/30 s) only document the timing.
struct PotionDef {
    const char* id;
    l10n::LocalizedText label;  // `label.en` is the English name
    l10n::LocalizedText shortLabels;
    l10n::LocalizedText desc;
    char32_t icon;  // solid style
    std::uint32_t color;
    int cooldownTicks;
    int durationTicks;

    QString name() const { return QString::fromUtf8(label.en); }
    QString shortLabel() const { return QString::fromUtf8(shortLabels.en); }
    QString displayLabel(l10n::Lang lang) const { return label.in(lang); }
    QString displayShortLabel(l10n::Lang lang) const { return shortLabels.in(lang); }
    QString displayDesc(l10n::Lang lang) const { return desc.in(lang); }
};

/// The four potions in the order the potion lists show them. Callers that may hold either kind of id
/// look here before the material catalog.
extern const CatalogTable<PotionDef, 4> kPotionCatalog;

}  // namespace catalogs
