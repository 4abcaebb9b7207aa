#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "game_data/gear_stats.h"
#include "l10n/localized_text.h"
#include "protocol/zone_records.h"

namespace core {
class WorldMetrics;
}

namespace hud {

/// What the top bar's stat line is computed from.
struct StatLineInputs {
    /// The level of the last progression event (1 without one).
    int level = 1;
    std::optional<QString> fullSetId{};
    /// The enhancement level of the full set (0 without one).
    int setEnhanceLevel = 0;
    catalogs::AuxGearTotals aux{};
    std::optional<zone::LvUpPointsEvent> points{};
    int runPotionTicks = 0;
    int aspdPotionTicks = 0;
    int hasteBuffTicks = 0;
    double critPotionLeft = 0;
};

/// The effective combat stats shown by the stat line.
struct StatLineValues {
    std::int64_t atk = 0;
    int def = 0;
    int crit = 0;
    /// Attack speed in tenths.
    int attackSpeedTenths = 0;
    std::int64_t moveSpeed = 0;
    bool operator==(const StatLineValues&) const = default;
};

/// The stats by the same rules the world uses for its attack cooldown and movement; the level counts
/// at most up to the experience curve's knee.
StatLineValues computeStatLine(const StatLineInputs& in, const core::WorldMetrics& metrics, int kneeLevel);

/// Tenths as "12" or "12.5".
QString formatAttackSpeed(int tenths);

/// "ATK {atk} · DEF {def} · CRIT {crit}% · AS {as} · MS {ms}" in the display language.
QString statLineText(l10n::Lang lang, const StatLineValues& values);

}  // namespace hud
