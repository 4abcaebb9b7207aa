#pragma once

#include <QString>
#include <optional>
#include <span>
#include <vector>

#include "game_data/landmark_catalog.h"
#include "game_data/voice_intent.h"
#include "world/pathfinding/poi.h"

namespace game {

/// Where a spoken hunt request walks to, and what the companion says about it.
struct HuntTarget {
    int x = 0;  // world centimetres, rounded half away from zero
    int y = 0;
    QString label;                 // the landmark's Korean name, marked when chosen by level
    std::optional<QString> poiId;  // the hunting sub-zone aimed at, if any

    bool operator==(const HuntTarget&) const = default;
};

/// One row of the level recommendation: a hunting ground and the levels of its monsters.
struct HuntLevelRecommendation {
    const char* label;
    const char* landmarkId;
    std::vector<int> levels;
};

/// One monster group of a hunting sub-zone.
struct PoiMob {
    int count = 0;
    int level = 0;
    QString name;  // a display name, the same in every language

    bool operator==(const PoiMob&) const = default;
};

/// The roster of one hunting sub-zone.
struct PoiMobRoster {
    QString zoneId;
    std::vector<PoiMob> mobs;
};

/// The 24 recommendation rows in table order (not sorted by level).
const std::vector<HuntLevelRecommendation>& kHuntLevelRecommendations();
/// The rosters of the 25 hunting sub-zones, in sub-zone table order.
const std::vector<PoiMobRoster>& kPoiMobRoster();
/// The roster of a zone id; empty for the safe zone and any id without a row.
std::span<const PoiMob> poiMobsOf(const QString& zoneId);

/// The hunting ground for `level`: the row with the highest lowest level not above it, else the row
/// with the lowest lowest level; the first row wins ties.
const Landmark* recommendedHuntLandmark(int level);
/// The best hunting sub-zone of a district for `level`, by the same rule over the sub-zones' rosters.
std::optional<nav::Poi> recommendedHuntPoiInRegion(const QString& regionCode, int level);
/// The point a hunt intent walks to: the named hunting ground, or the one recommended for `level`.
std::optional<HuntTarget> huntTargetFromIntent(const VoiceIntent& intent, int level);

}  // namespace game
