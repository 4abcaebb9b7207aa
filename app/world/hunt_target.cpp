/*
 * Chooses a place to hunt from a voice request, a character level and two fixed tables of mob
 * levels. huntTargetFromIntent settles on a landmark first, named or recommended, then looks for a
 * hunt zone there and falls back to the landmark's own position. Recommendations by landmark and
 * by region share pickByLevel, which compares only the lowest level of each candidate. Both tables
 * are built at first use and handed out by reference, so the pointers and spans taken from them
 * stay valid between calls.
 */
#include "world/hunt_target.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// The roster rows are brace-initialised in this field order, count, name, level, whereas a PoiMob
// is filled as count, level, name.
struct Group {
    int count;
    const char* name;
    int level;
};

struct RosterRow {
    const char* zoneId;
    std::vector<Group> groups;
};

// Converts the literal rows to Qt strings. A group stays one entry that carries its count, so {6,
// "Scrap", 1} becomes a single PoiMob and not six. The zone ids are the keys poiMobsOf searches
// by, so they have to equal the ids of the navigation points; a point without a match counts as
// having no mobs.
std::vector<PoiMobRoster> buildRoster() {
    const std::vector<RosterRow> rows{
        {"practice", {{6, "Scrap", 1}, {3, "Titan", 8}, {2, "Slim", 4}}},
        {"banpo", {{5, "Chassis", 5}, {6, "Titan", 8}}},
        {"gangdong_flower_garden",
         {{8, "Raider", 12}, {5, "Riff", 15}, {9, "Scrap", 10}, {8, "Recon", 12}, {8, "Titan", 11}}},
        {"gangdong_cherry_blossoms",
         {{3, "Mecha", 12}, {5, "Scrap", 14}, {3, "Skitter", 16}, {2, "Titan", 15}, {2, "Slim", 17}}},
        {"gangdong_library", {{8, "Dummy", 18}, {8, "Crusher", 18}, {8, "Glitch", 20}}},
        {"gangdong_park", {{8, "Skitter", 23}, {8, "Stalker", 25}}},
        {"gangseo_trail", {{8, "Husk", 22}, {9, "Crusher", 22}, {8, "Glitch", 25}, {5, "Pulse", 28}}},
        {"gangseo_mall", {{8, "Riff", 30}, {8, "Stalker", 30}, {8, "Skitter", 33}, {5, "Swarm", 35}}},
        {"gangbuk_azalea",
         {{8, "Yaku", 33}, {8, "Pulse", 32}, {8, "Crusher", 35}, {5, "Bulwark", 35}, {5, "Azure", 38}}},
        {"gangbuk_pine_trees", {{8, "Swarm", 38}, {8, "Skitter", 40}, {5, "Slag", 45}, {5, "Ivory", 44}}},
        {"gangbuk_ray_station", {{5, "Daemon", 43}, {8, "Pulse", 45}}},
        {"gangbuk_wash_alley",
         {{5, "Hazard", 40}, {5, "Piston", 50}, {8, "Mecha", 48}, {8, "Bastion", 48}, {8, "Swarm", 50}}},
        {"kwanak_k_art_hall", {{8, "Cleaver", 42}, {8, "Sentinel", 50}, {8, "BiBot", 52}}},
        {"kwanak_mountain", {{5, "Reaper", 55}, {8, "Bastion", 55}, {5, "Daemon", 57}}},
        {"kwanak_boramae", {{8, "Pulse", 60}, {5, "BiBot", 62}}},
        {"kwanak_sharosoo", {{8, "Sentinel", 64}, {5, "Swarm", 65}}},
        {"kwanak_nakseongdae", {{5, "Bastion", 67}, {5, "Daemon", 68}}},
        {"kwanak_lucky", {{5, "Overlord", 70}, {5, "Sentinel", 70}}},
        {"dongdaemun_proposal_wall", {{5, "Siphon", 65}, {5, "Overlord", 62}, {5, "Morak", 68}}},
        {"dongdaemun_jangan_cherry_blossom_road", {{8, "Daemon", 72}, {5, "Morak", 75}}},
        {"dongdaemun_antique_art_street", {{5, "Morak", 80}, {5, "Zorak", 82}}},
        {"dongdaemun_octopus_alley", {{5, "Zorak", 85}, {5, "Overlord", 88}}},
        {"gangnam_garosoo", {{8, "Zorak", 85}, {5, "Rook", 90}}},
        {"gangnam_station", {{8, "Xbot", 100}, {8, "Riot", 105}}},
        {"gangnam_apgujeong", {{8, "Mira", 115}, {8, "Inferno", 120}, {8, "Verdant", 125}}},
    };
    std::vector<PoiMobRoster> roster;
    for (const RosterRow& row : rows) {
        PoiMobRoster zone{QString::fromUtf8(row.zoneId), {}};
        for (const Group& group : row.groups)
            zone.mobs.push_back({group.count, group.level, QString::fromUtf8(group.name)});
        roster.push_back(std::move(zone));
    }
    return roster;
}

/// Picks among candidates by their lowest level: the first with the highest one not above `level`,
/// else the first with the lowest one. Candidates without a lowest level are skipped.
template <typename T, typename LowestOf>
const T* pickByLevel(const std::vector<T>& candidates, int level, LowestOf lowestOf) {
    const T* fallback = nullptr;
    const T* best = nullptr;
    int fallbackLevel = 0;
    int bestLevel = 0;
    for (const T& candidate : candidates) {
        const std::optional<int> lowest = lowestOf(candidate);
        if (!lowest) continue;
        // The strict comparison keeps the earlier of two equal candidates, so table order decides
        // ties.
        if (!fallback || *lowest < fallbackLevel) {
            fallback = &candidate;
            fallbackLevel = *lowest;
        }
        // At level 24, lowest levels 22 and 23 both qualify and 23 wins, wherever it stands in the
        // list. At level 0 nothing in a list starting from 1 qualifies, and the fallback is used.
        if (*lowest <= level && (!best || *lowest > bestLevel)) {
            best = &candidate;
            bestLevel = *lowest;
        }
    }
    // Null only if the list is empty or each candidate was skipped. The pointer leads into the
    // caller's vector, which must outlive it.
    return best ? best : fallback;
}

std::optional<int> lowestLevel(const std::vector<int>& levels) {
    if (levels.empty()) return std::nullopt;
    return *std::min_element(levels.begin(), levels.end());
}

// No mobs means no level, which makes pickByLevel skip the zone. The check must come first, since
// min_element on an empty range returns the end, which may not be dereferenced.
std::optional<int> lowestMobLevel(std::span<const PoiMob> mobs) {
    if (mobs.empty()) return std::nullopt;
    return std::min_element(mobs.begin(), mobs.end(),
                            [](const PoiMob& a, const PoiMob& b) { return a.level < b.level; })
        ->level;
}

// Rounds to the nearest integer with halves away from zero: 12.5 gives 13 and -12.5 gives -13,
// where a bare cast would cut off the fraction.
int roundCm(double value) {
    return static_cast<int>(std::lround(value));
}

}  // namespace

// Each row lists the distinct mob levels of the roster zone with the same id. The two tables are
// kept in step by hand, so a change of levels in one calls for the same change in the other.
const std::vector<HuntLevelRecommendation>& kHuntLevelRecommendations() {
    static const std::vector<HuntLevelRecommendation> table{
        {"연습 사냥터(Practice Field)", "practice", {1, 4, 8}},
        {"꽃밭(Flower Garden)", "gangdong_flower_garden", {10, 11, 12, 15}},
        {"강동 벚꽃(Cherry Blossoms)", "gangdong_cherry_blossoms", {12, 14, 15, 16, 17}},
        {"도서관(Library)", "gangdong_library", {18, 20}},
        {"공원(Park)", "gangdong_park", {23, 25}},
        {"산책로(Trail)", "gangseo_trail", {22, 25, 28}},
        {"쇼핑몰(Mall)", "gangseo_mall", {30, 33, 35}},
        {"진달래 동산(Azalea Hill)", "gangbuk_azalea", {32, 33, 35, 38}},
        {"소나무 숲(Pine Forest)", "gangbuk_pine_trees", {38, 40, 44, 45}},
        {"가오리역(Ray Station)", "gangbuk_ray_station", {43, 45}},
        {"빨래골목(Wash Alley)", "gangbuk_wash_alley", {40, 48, 50}},
        {"예술의전당(Art Hall)", "kwanak_k_art_hall", {42, 50, 52}},
        {"관악산(Gwanak Mountain)", "kwanak_mountain", {55, 57}},
        {"보라매 공원(Boramae Park)", "kwanak_boramae", {60, 62}},
        {"샤로수길(Sharosu St.)", "kwanak_sharosoo", {64, 65}},
        {"낙성대(Nakseongdae)", "kwanak_nakseongdae", {67, 68}},
        {"행운동(Lucky)", "kwanak_lucky", {70}},
        {"프로포즈 벽(Proposal Wall)", "dongdaemun_proposal_wall", {62, 65, 68}},
        {"장안 벚꽃길(Jangan Cherry Rd.)", "dongdaemun_jangan_cherry_blossom_road", {72, 75}},
        {"골동품 거리(Antique Art St.)", "dongdaemun_antique_art_street", {80, 82}},
        {"낙지골목(Octopus Alley)", "dongdaemun_octopus_alley", {85, 88}},
        {"가로수길(Garosu St.)", "gangnam_garosoo", {85, 90}},
        {"강남역(Gangnam Stn.)", "gangnam_station", {100, 105}},
        {"압구정(Apgujeong)", "gangnam_apgujeong", {115, 120, 125}},
    };
    return table;
}

const std::vector<PoiMobRoster>& kPoiMobRoster() {
    static const std::vector<PoiMobRoster> roster = buildRoster();
    return roster;
}

// Searches by exact id. An unknown id gives an empty span, which callers cannot tell from a zone
// without mobs.
std::span<const PoiMob> poiMobsOf(const QString& zoneId) {
    for (const PoiMobRoster& zone : kPoiMobRoster())
        if (zone.zoneId == zoneId) return zone.mobs;
    return {};
}

// At level 86 both gangdong-style ties are settled by row order: dongdaemun_octopus_alley and
// gangnam_garosoo start at 85, and the former comes first.
const Landmark* recommendedHuntLandmark(int level) {
    const HuntLevelRecommendation* chosen =
        pickByLevel(kHuntLevelRecommendations(), level,
                    [](const HuntLevelRecommendation& row) { return lowestLevel(row.levels); });
    return chosen ? landmarkById(QString::fromUtf8(chosen->landmarkId)) : nullptr;
}

// Points outside the region report no level, so they are skipped just like zones without mobs. If
// all the region's zones start above `level`, the one with the lowest start is still returned; the
// result is empty only when the region has no zone with mobs.
std::optional<nav::Poi> recommendedHuntPoiInRegion(const QString& regionCode, int level) {
    const nav::Poi* chosen = pickByLevel(nav::kPois(), level, [&](const nav::Poi& poi) -> std::optional<int> {
        if (poi.regionId() != regionCode) return std::nullopt;
        return lowestMobLevel(poiMobsOf(poi.id));
    });
    return chosen ? std::optional<nav::Poi>(*chosen) : std::nullopt;
}

std::optional<HuntTarget> huntTargetFromIntent(const VoiceIntent& intent, int level) {
    const Landmark* landmark = intent.location ? landmarkById(*intent.location) : nullptr;
    // A named place that is not a hunting ground is treated as if none had been named.
    if (landmark && landmark->kind != LandmarkKind::hunt) landmark = nullptr;
    // Must be recorded before `landmark` is replaced, because afterwards a recommended landmark
    // looks like a named one and the label could not tell them apart.
    const bool recommended = landmark == nullptr;
    if (recommended) landmark = recommendedHuntLandmark(level);
    if (!landmark) return std::nullopt;

    std::optional<nav::Poi> zone = nav::huntZoneAt(landmark->x, landmark->y);
    // Second try, for a landmark whose position lies in no hunt zone: the zone of its district
    // that suits the level. Without a district code the zone stays empty.
    if (!zone && landmark->districtCode) zone = recommendedHuntPoiInRegion(*landmark->districtCode, level);

    // A zone's own point takes precedence over the landmark's, even for a landmark the player
    // named. The label keeps the landmark's name in both cases, so it can differ from the zone
    // actually targeted.
    const double x = zone ? zone->x : landmark->x;
    const double y = zone ? zone->y : landmark->y;
    QString label = landmark->koName;
    if (recommended) label += QStringLiteral("(내 레벨 추천)");
    return HuntTarget{roundCm(x), roundCm(y), label, zone ? std::optional<QString>(zone->id) : std::nullopt};
}

}  // namespace game
