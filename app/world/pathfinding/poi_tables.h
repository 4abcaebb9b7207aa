/*
 * Keeps the places and zones as constant rows without Qt types; poi.cpp converts them to its own
 * types at run time. One sub-zone row yields both a place and a box, tied together by the id,
 * while safe and district rows yield boxes only. Rows are filled by position, so the field order
 * of each struct is part of the data format.
 */
#pragma once

// The compiled-in tables of the main map's points of interest and zone boxes, as plain data so that
// the asset generator lays the main map out around the same places the client names.

namespace nav {

/// One hunting sub-zone: id, the point a walk aims at, and its box (world centimetres, inclusive).
struct SubZoneGen {
    // The key that ties a row to its display name and, through the part before the first
    // underscore, to its district.
    const char* id;
    int x;
    int y;
    int minX;
    int maxX;
    int minY;
    int maxY;
};

/// One district's mob-zone box.
struct RegionZoneGen {
    const char* name;
    int minX;
    int maxX;
    int minY;
    int maxY;
};

/// A box as (minX, maxX, minY, maxY).
struct BoxGen {
    int minX;
    int maxX;
    int minY;
    int maxY;
};

// Serves as the id of the safe place and of each box built from kSafeZoneRows.
inline constexpr const char* kSafePoiId = "safe";
inline constexpr const char* kSafePoiLabel = "Safe Zone";
// This point lies inside the first row of kSafeZoneRows (x -490 to 165, y -1342 to -919), so a
// walk that reaches it ends where safeZoneAt is true.
inline constexpr int kSafePoiX = 20;
inline constexpr int kSafePoiY = -1186;

// The aim point of each row is the middle of its box with halves rounded down: for "practice",
// (-582 + 435) / 2 = -73.5 is stored as -74. Moving a box means moving its point too.
inline constexpr SubZoneGen kSubZoneRows[] = {
    {"practice", -74, -1647, -582, 435, -1873, -1421},
    {"banpo", 1734, -1873, 1208, 2261, -2295, -1451},
    {"dongdaemun_antique_art_street", 2176, -7812, 301, 4052, -8846, -6777},
    {"dongdaemun_jangan_cherry_blossom_road", -2235, -7786, -4156, -314, -8842, -6730},
    {"dongdaemun_octopus_alley", 6567, -7114, 4453, 8681, -8809, -5419},
    {"dongdaemun_proposal_wall", -6772, -7608, -8782, -4761, -8811, -6404},
    {"gangbuk_azalea", -4668, -2522, -6400, -2936, -3711, -1333},
    {"gangbuk_pine_trees", -4331, 1498, -5728, -2933, 313, 2684},
    {"gangbuk_ray_station", -7823, 1471, -9225, -6421, 302, 2640},
    {"gangbuk_wash_alley", -8155, -1873, -9207, -7102, -3214, -532},
    {"gangdong_cherry_blossoms", 1164, -3232, 684, 1644, -3446, -3018},
    {"gangdong_flower_garden", -1054, -4208, -1393, -714, -4703, -3713},
    {"gangdong_library", 1165, -4399, 669, 1662, -4711, -4087},
    {"gangdong_park", -67, -3976, -327, 193, -4426, -3525},
    {"gangnam_apgujeong", 7676, -164, 6396, 8956, -3164, 2836},
    {"gangnam_garosoo", 4250, 1574, 2900, 5600, 316, 2832},
    {"gangnam_station", 4418, -2280, 3200, 5636, -3268, -1292},
    {"gangseo_mall", 1080, 2408, 440, 1720, 1680, 3136},
    {"gangseo_trail", -923, 1143, -1316, -530, 612, 1674},
    {"kwanak_boramae", -4362, 5362, -5544, -3179, 4656, 6069},
    {"kwanak_k_art_hall", -471, 8037, -1903, 961, 7305, 8770},
    {"kwanak_lucky", 7240, 7116, 5736, 8744, 5536, 8696},
    {"kwanak_mountain", -7690, 7045, -8884, -6496, 5280, 8810},
    {"kwanak_nakseongdae", 3448, 7120, 1896, 5000, 5448, 8792},
    {"kwanak_sharosoo", -4293, 7714, -5444, -3141, 6624, 8804},
};

// Together these boxes form one zone. A hit in any of them counts, so their order does not matter.
inline constexpr BoxGen kSafeZoneRows[] = {
    {-490, 165, -1342, -919},   {772, 1348, -2920, -2348},    {-345, -33, -2911, -1907},
    {-49, 192, 211, 559},       {1696, 2976, -4160, -3904},   {3040, 3328, -5312, -3456},
    {3746, 4091, 3130, 4573},   {-8439, -8067, 2815, 4579},   {-1194, -818, -2976, -2260},
    {-2814, -2332, -602, -352}, {-314, 55, 3266, 4533},       {-319, 33, -5309, -4874},
    {2296, 2688, -757, -512},   {-8449, -8075, -5287, -3741}, {1826, 2113, 1214, 1469},
    {2430, 2751, 1222, 1466},   {-2813, -2530, 2114, 2365},   {-1673, -1344, 2109, 2369},
};

// The boxes of "practice" and "banpo" lie outside all of these, so those two count as magnetic
// zones only through their own rows.
inline constexpr RegionZoneGen kRegionZoneRows[] = {
    {"DongDaeMun_mob_zone", -8888, 8792, -8920, -5288}, {"GangBuk_mob_zone", -9216, -2688, -3840, 2752},
    {"GangDong_mob_zone", -1450, 1660, -4776, -2980},   {"GangNam_mob_zone", 2776, 9208, -3448, 3080},
    {"GangSeo_mob_zone", -1372, 1852, 556, 3268},       {"GwanAk_mob_zone", -8920, 8864, 4536, 8864},
};

}  // namespace nav
