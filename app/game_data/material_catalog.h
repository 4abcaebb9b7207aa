#pragma once

#include <QString>
#include <cstdint>

#include "game_data/catalog_table.h"
#include "l10n/localized_text.h"

namespace catalogs {

/// How the gear sheet lists an item of the material map and whether it can be opened.
enum class MaterialCategory { material, container, keyitem };

/// "MaterialCategory." followed by the value name.
QString toString(MaterialCategory category);

/// One crafting material, supply crate or key item. Screens read the icon, colour, category and label.
struct MaterialItemDef {
    const char* id;
    char32_t icon;  // light style
    std::uint32_t color;
    MaterialCategory category;
    const char* rarity;         // "common", "uncommon" or "rare"
    l10n::LocalizedText label;  // `label.en` and `label.ko` are the English and Korean names

    QString name() const { return QString::fromUtf8(label.en); }
    QString nameKo() const { return QString::fromUtf8(label.ko); }
    QString displayLabel(l10n::Lang lang) const { return label.in(lang); }
};

extern const CatalogTable<MaterialItemDef, 12> kMaterialCatalog;

}  // namespace catalogs
