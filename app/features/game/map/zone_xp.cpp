/*
 * Rates a zone by the monster worth the most experience to the player, looking up each level gap
 * in kLevelGapXp.
 */
#include "features/game/map/zone_xp.h"

#include <algorithm>

namespace game_map {

int xpPctForGap(int gap) {
    // Rows run from the largest minGap down, so the first match is the closest one: a gap of 13
    // passes 15 and stops at 12, giving 20.
    for (const LevelGapXp& row : kLevelGapXp)
        if (row.minGap <= gap) return row.xpPct;
    return 100;
}

std::optional<int> zoneXpPct(std::span<const game::PoiMob> roster, std::optional<int> playerLevel) {
    if (!playerLevel || roster.empty()) return std::nullopt;
    int best = 0;
    for (const game::PoiMob& mob : roster) best = std::max(best, xpPctForGap(*playerLevel - mob.level));
    return best;
}

}  // namespace game_map
