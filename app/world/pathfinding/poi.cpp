/*
 * Turns the plain rows of the main map's tables into Qt-typed places and boxes, and answers which
 * place or zone holds a point. Each list is built on its first use and then shared by reference
 * for the life of the process. The point queries check the active map first, then scan the boxes
 * in table order; a hit on a sub-zone box leads back to its place through the shared id. Looking
 * up a place by id, its name or its district does not depend on the active map.
 */
#include "world/pathfinding/poi.h"

#include <algorithm>
#include <array>

#include "world/pathfinding/active_map.h"
#include "world/pathfinding/poi_tables.h"

namespace nav {
namespace {

struct PoiName {
    const char* id;
    l10n::LocalizedText name;
};

// Ids here must match those of kSubZoneRows, plus "safe". A sub-zone missing from this list would
// show its raw id, because kPois uses the id as its label. The array size has to grow with each
// added row.
constexpr std::array<PoiName, 26> kPoiNames{{
    {"safe", {.en = "Safe Zone", .ko = "안전지대", .ja = "安全地帯", .zh = "安全区"}},
    {"practice", {.en = "Practice Field", .ko = "연습 사냥터", .ja = "練習狩場", .zh = "练习狩猎场"}},
    {"banpo", {.en = "Banpo", .ko = "반포", .ja = "バンポ", .zh = "盘浦"}},
    {"gangdong_flower_garden", {.en = "Flower Garden", .ko = "꽃밭", .ja = "花畑", .zh = "花田"}},
    {"gangdong_cherry_blossoms",
     {.en = "Cherry Blossoms", .ko = "강동 벚꽃", .ja = "江東の桜", .zh = "江东樱花"}},
    {"gangdong_library", {.en = "Library", .ko = "도서관", .ja = "図書館", .zh = "图书馆"}},
    {"gangdong_park", {.en = "Park", .ko = "공원", .ja = "公園", .zh = "公园"}},
    {"gangseo_trail", {.en = "Trail", .ko = "산책로", .ja = "散策路", .zh = "散步道"}},
    {"gangseo_mall", {.en = "Mall", .ko = "쇼핑몰", .ja = "ショッピングモール", .zh = "购物中心"}},
    {"gangbuk_azalea", {.en = "Azalea Hill", .ko = "진달래 동산", .ja = "ツツジの丘", .zh = "杜鹃山丘"}},
    {"gangbuk_pine_trees", {.en = "Pine Forest", .ko = "소나무 숲", .ja = "松林", .zh = "松树林"}},
    {"gangbuk_ray_station", {.en = "Ray Station", .ko = "가오리역", .ja = "エイ駅", .zh = "鳐鱼站"}},
    {"gangbuk_wash_alley", {.en = "Wash Alley", .ko = "빨래골목", .ja = "洗濯横丁", .zh = "洗衣胡同"}},
    {"kwanak_k_art_hall", {.en = "Art Hall", .ko = "예술의전당", .ja = "芸術の殿堂", .zh = "艺术殿堂"}},
    {"kwanak_mountain", {.en = "Gwanak Mountain", .ko = "관악산", .ja = "冠岳山", .zh = "冠岳山"}},
    {"kwanak_boramae", {.en = "Boramae Park", .ko = "보라매 공원", .ja = "ボラメ公園", .zh = "波拉美公园"}},
    {"kwanak_sharosoo", {.en = "Sharosu St.", .ko = "샤로수길", .ja = "シャロス通り", .zh = "莎萝树街"}},
    {"kwanak_nakseongdae", {.en = "Nakseongdae", .ko = "낙성대", .ja = "落星垈", .zh = "落星垈"}},
    {"kwanak_lucky", {.en = "Lucky", .ko = "행운동", .ja = "幸運洞", .zh = "幸运洞"}},
    {"dongdaemun_proposal_wall",
     {.en = "Proposal Wall", .ko = "프로포즈 벽", .ja = "プロポーズの壁", .zh = "求婚墙"}},
    {"dongdaemun_jangan_cherry_blossom_road",
     {.en = "Jangan Cherry Rd.", .ko = "장안 벚꽃길", .ja = "長安桜並木", .zh = "长安樱花路"}},
    {"dongdaemun_antique_art_street",
     {.en = "Antique Art St.", .ko = "골동품 거리", .ja = "骨董品通り", .zh = "古董街"}},
    {"dongdaemun_octopus_alley",
     {.en = "Octopus Alley", .ko = "낙지골목", .ja = "ナクチ横丁", .zh = "章鱼胡同"}},
    {"gangnam_garosoo", {.en = "Garosu St.", .ko = "가로수길", .ja = "カロスキル", .zh = "林荫道"}},
    {"gangnam_station", {.en = "Gangnam Stn.", .ko = "강남역", .ja = "江南駅", .zh = "江南站"}},
    {"gangnam_apgujeong", {.en = "Apgujeong", .ko = "압구정", .ja = "狎鴎亭", .zh = "狎鸥亭"}},
}};

// Spelled as in the sub-zone ids, not as in the district box names: "kwanak" here,
// "GwanAk_mob_zone" there.
constexpr std::array<const char*, 6> kRegionPrefixes{"gangnam", "gangdong",   "gangbuk",
                                                     "gangseo", "dongdaemun", "kwanak"};

// The box coordinates only mean something on the main map; on another map the same numbers would
// hit unrelated ground.
bool onMainMap() {
    return activeMapId() == kMainMapId;
}

// Both structs list minX, maxX, minY, maxY, not the two minimums first. All four are ints, so a
// swapped pair would still compile and give a box that holds the wrong points or none.
MobZoneBox boxOf(const QString& id, const BoxGen& box) {
    return {id, box.minX, box.maxX, box.minY, box.maxY};
}

bool anyContains(const std::vector<MobZoneBox>& boxes, double x, double y) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const MobZoneBox& box) { return box.contains(x, y); });
}

}  // namespace

// Cuts at the first underscore, so "kwanak_k_art_hall" gives "kwanak". An id with an underscore
// but an unlisted prefix has no district either.
std::optional<QString> Poi::regionId() const {
    const qsizetype underscore = id.indexOf(QLatin1Char('_'));
    if (underscore < 0) return std::nullopt;
    const QString prefix = id.left(underscore);
    for (const char* region : kRegionPrefixes) {
        if (prefix == QLatin1String(region)) return prefix;
    }
    return std::nullopt;
}

QString Poi::displayName(l10n::Lang lang) const {
    for (const PoiName& row : kPoiNames) {
        if (id == QLatin1String(row.id)) return row.name.in(lang);
    }
    return label;
}

// The safe zone comes from its own constants and goes in front of the table rows. Sub-zones get
// their id as label, so readable text for them has to come from displayName.
const std::vector<Poi>& kPois() {
    static const std::vector<Poi> pois = [] {
        std::vector<Poi> list{
            {QLatin1String(kSafePoiId), QLatin1String(kSafePoiLabel), kSafePoiX, kSafePoiY}};
        for (const SubZoneGen& row : kSubZoneRows) {
            const QString id = QLatin1String(row.id);
            list.push_back({id, id, static_cast<double>(row.x), static_cast<double>(row.y)});
        }
        return list;
    }();
    return pois;
}

const std::vector<MobZoneBox>& kMobZoneBoxes() {
    static const std::vector<MobZoneBox> boxes = [] {
        std::vector<MobZoneBox> list;
        for (const SubZoneGen& row : kSubZoneRows) {
            list.push_back(boxOf(QLatin1String(row.id), {row.minX, row.maxX, row.minY, row.maxY}));
        }
        return list;
    }();
    return boxes;
}

const std::vector<MobZoneBox>& kSafeZoneBoxes() {
    static const std::vector<MobZoneBox> boxes = [] {
        std::vector<MobZoneBox> list;
        // Every box carries the same id, so an id does not tell the safe boxes apart.
        for (const BoxGen& row : kSafeZoneRows) list.push_back(boxOf(QLatin1String(kSafePoiId), row));
        return list;
    }();
    return boxes;
}

const std::vector<MobZoneBox>& kRegionZoneBoxes() {
    static const std::vector<MobZoneBox> boxes = [] {
        std::vector<MobZoneBox> list;
        for (const RegionZoneGen& row : kRegionZoneRows) {
            list.push_back(boxOf(QLatin1String(row.name), {row.minX, row.maxX, row.minY, row.maxY}));
        }
        return list;
    }();
    return boxes;
}

// A linear search that returns a copy, so the caller may change or keep the result without
// touching the shared list.
std::optional<Poi> poiById(const std::optional<QString>& id) {
    if (!id) return std::nullopt;
    for (const Poi& poi : kPois()) {
        if (poi.id == *id) return poi;
    }
    return std::nullopt;
}

bool safeZoneAt(double x, double y) {
    return onMainMap() && anyContains(kSafeZoneBoxes(), x, y);
}

std::optional<Poi> huntZoneAt(double x, double y) {
    if (!onMainMap()) return std::nullopt;
    for (const MobZoneBox& box : kMobZoneBoxes()) {
        // Boxes and places come from the same table rows, so the id of a box that was hit is
        // found. Point (0, -1500) lies in the "practice" box and returns that place, whose walk
        // target is (-74, -1647).
        if (box.contains(x, y)) return poiById(box.id);
    }
    return std::nullopt;
}

// The safe zone has to be ruled out first because it overlaps district boxes: (3800, 4550) lies in
// a safe box and in "GwanAk_mob_zone", and the answer is false. A district box alone is enough:
// (500, -3200) is in "GangDong_mob_zone" but in no sub-zone, so this is true there while
// huntZoneAt finds nothing.
bool magneticZoneAt(double x, double y) {
    if (!onMainMap() || safeZoneAt(x, y)) return false;
    return anyContains(kMobZoneBoxes(), x, y) || anyContains(kRegionZoneBoxes(), x, y);
}

}  // namespace nav
