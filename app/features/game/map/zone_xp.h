#pragma once

#include <optional>
#include <span>

#include "world/hunt_target.h"

namespace game_map {

/// One row of the level-gap table: a monster at least `minGap` levels below the player is worth
/// `xpPct` percent of its experience.
struct LevelGapXp {
    int minGap;
    int xpPct;
};

/// The level-gap rows, tried in this order; a gap below the last row's is worth 100.
inline constexpr LevelGapXp kLevelGapXp[] = {{30, 0}, {27, 0}, {24, 0}, {21, 0}, {18, 0},
                                             {15, 10}, {12, 20}, {9, 40},  {6, 60},  {3, 90}};

/// What a monster `gap` levels below the player is worth, in percent.
int xpPctForGap(int gap);

/// The experience badge of a zone: the best worth over its monsters for the player's level; none
/// before the player's level is known or for a zone without monsters.
std::optional<int> zoneXpPct(std::span<const game::PoiMob> roster, std::optional<int> playerLevel);

}  // namespace game_map
