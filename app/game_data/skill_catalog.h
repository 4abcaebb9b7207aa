#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "game_data/catalog_table.h"
#include "l10n/localized_text.h"

namespace catalogs {

/// One learnable skill ("protocol").
struct SkillDef {
    const char* id;
    const char* name;  // short English name, shown only when the id has no label
    char32_t icon;     // solid style
    std::uint32_t color;
    int mpCost;
    int cooldownSec;
    const char* tier;  // "basic", "advanced" or "party"
    int durationSec;   // lingering effect, 0 = none
    int delaySec;      // cast to impact, 0 = none

    QString displayLabel(l10n::Lang lang) const;
    QString displayDesc(l10n::Lang lang) const;
};

/// The sixteen skills; the order decides which learned skill a tier's button gets.
extern const CatalogTable<SkillDef, 16> kSkillCatalog;

/// The first skill in catalog order of `tier` that `learned` holds, or none.
/// `learned` is any set of QString with `contains` (QSet, std::set).
template <class LearnedSet>
std::optional<QString> learnedSkillOfTier(const LearnedSet& learned, QStringView tier) {
    for (const SkillDef& skill : kSkillCatalog) {
        const QString id = QLatin1StringView(skill.id);
        if (tier == QLatin1StringView(skill.tier) && learned.contains(id)) return id;
    }
    return std::nullopt;
}

/// The message for a skill use the zone server refused for `reason`; unknown reasons get a generic text.
QString skillFailText(l10n::Lang lang, QStringView reason);

}  // namespace catalogs
