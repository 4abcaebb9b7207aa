/*
 * Checks how a hunt command and a player level turn into a target on the map: a point, a label and
 * an optional sub-zone id. The fixture tests build an intent with huntAt, pass it to
 * huntTargetFromIntent and compare the result with fixed rows for no place, a named ground, a
 * district or a place that is no hunting ground. The active map id is shared state that changes
 * the outcome, so the fixture resets it around its tests. The HuntTables tests check the data
 * behind those choices: level recommendations and monster rosters.
 */
#include "world/hunt_target.h"

#include <gtest/gtest.h>

#include <QSet>
#include <climits>
#include <ostream>

#include "world/pathfinding/active_map.h"

namespace game {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of HuntTarget; moved into the unnamed namespace below, it would no longer be picked up.
void PrintTo(const HuntTarget& t, std::ostream* os) {
    *os << "{(" << t.x << ", " << t.y << ") \"" << t.label.toStdString()
        << "\" poi=" << (t.poiId ? t.poiId->toStdString() : std::string("none")) << '}';
}

namespace {

// Label suffix for a place that the level chose. A place the player named keeps its plain name, so
// the suffix tells the two apart in the expected targets.
const QString kByLevel = QString::fromUtf8("(내 레벨 추천)");

VoiceIntent huntAt(std::optional<QString> location) {
    VoiceIntent intent;
    intent.action = VoiceAction::hunt;
    intent.location = std::move(location);
    return intent;
}

class HuntTargets : public ::testing::Test {
protected:
    void SetUp() override { nav::setActiveMapId(nav::kMainMapId); }
    // Runs even when an ASSERT has ended the test early, so a test that switched to another map
    // cannot pass that map on to the next one.
    void TearDown() override { nav::setActiveMapId(nav::kMainMapId); }
};

TEST_F(HuntTargets, noPlaceFollowsTheRecommendationAtTheTablesBoundaries) {
    struct Case {
        int level;
        const char* poiId;
    };
    // The row whose lowest level is the highest one not above the player's level wins. At 41 the
    // rows starting at 38 and 40 both qualify and 40 wins; at 63 the row starting at 62 beats the
    // one at 60. Equal lowest levels go to the earlier row. Pairs such as 9 and 10 or 114 and 115
    // pin both sides of a step.
    const Case cases[] = {
        {INT_MIN, "practice"},  // below every row: the lowest row is the fallback
        {0, "practice"},
        {1, "practice"},
        {9, "practice"},
        {10, "gangdong_flower_garden"},
        {18, "gangdong_cherry_blossoms"},  // the library's point lies in the cherry-blossom box
        {37, "gangbuk_azalea"},
        {38, "gangbuk_pine_trees"},
        {41, "gangbuk_wash_alley"},  // lowest 40, later in the table than the pine forest's 38
        {42, "kwanak_k_art_hall"},
        {43, "gangbuk_ray_station"},
        {61, "kwanak_boramae"},
        {62, "dongdaemun_proposal_wall"},  // 62 beats 60 although it stands later
        {63, "dongdaemun_proposal_wall"},
        {64, "kwanak_sharosoo"},
        {84, "dongdaemun_antique_art_street"},
        {85, "dongdaemun_octopus_alley"},  // 85 twice: the earlier row wins
        {99, "dongdaemun_octopus_alley"},
        {100, "gangnam_station"},
        {114, "gangnam_station"},
        {115, "gangnam_apgujeong"},
        {INT_MAX, "gangnam_apgujeong"},
    };
    for (const Case& c : cases) {
        const std::optional<HuntTarget> target = huntTargetFromIntent(huntAt(std::nullopt), c.level);
        ASSERT_TRUE(target) << c.level;
        EXPECT_EQ(target->poiId, QString::fromUtf8(c.poiId)) << c.level;
        EXPECT_TRUE(target->label.endsWith(kByLevel)) << c.level;
        const std::optional<nav::Poi> poi = nav::poiById(target->poiId);
        ASSERT_TRUE(poi) << c.level;
        EXPECT_EQ(target->x, poi->x) << c.level;
        EXPECT_EQ(target->y, poi->y) << c.level;
    }
}

TEST_F(HuntTargets, targetsCarryThePointAndTheSpokenLabel) {
    struct Case {
        std::optional<QString> location;
        int level;
        HuntTarget expected;
    };
    const Case cases[] = {
        {std::nullopt, 1, {-74, -1647, QString::fromUtf8("연습 사냥터") + kByLevel, "practice"}},
        {std::nullopt,
         72,
         {-2235, -7786, QString::fromUtf8("동대문 장안 벚꽃길") + kByLevel,
          "dongdaemun_jangan_cherry_blossom_road"}},
        {std::nullopt, 100, {4418, -2280, QString::fromUtf8("강남역") + kByLevel, "gangnam_station"}},
        // A named hunting ground is taken whatever the level.
        {"gangnam_station", 1, {4418, -2280, QString::fromUtf8("강남역"), "gangnam_station"}},
        {"gangnam_station", 999, {4418, -2280, QString::fromUtf8("강남역"), "gangnam_station"}},
        // The sub-zone whose box holds the landmark's point wins over the landmark's own name.
        {"gangdong_library", 50, {1164, -3232, QString::fromUtf8("강동 도서관"), "gangdong_cherry_blossoms"}},
        {std::nullopt,
         18,
         {1164, -3232, QString::fromUtf8("강동 도서관") + kByLevel, "gangdong_cherry_blossoms"}},
        // A landmark outside every box: the best sub-zone of its district for the level.
        {"gangdong_cherry_blossoms",
         11,
         {-1054, -4208, QString::fromUtf8("강동 벚꽃"), "gangdong_flower_garden"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(huntTargetFromIntent(huntAt(c.location), c.level), c.expected)
            << c.location.value_or("none").toStdString() << " at " << c.level;
    }
}

TEST_F(HuntTargets, placesThatAreNoHuntingGroundCountAsNoPlace) {
    const std::optional<HuntTarget> byLevel = huntTargetFromIntent(huntAt(std::nullopt), 72);
    ASSERT_TRUE(byLevel);
    // The safe zone and the two exits are places but no hunting grounds, moon and the empty string
    // are unknown, and Gangnam_Station fails because ids are case-sensitive. Each falls back to
    // the choice for level 72, label suffix included.
    for (const char* location :
         {"safe", "gangnam_station_exit_6", "gangnam_station_exit_7", "moon", "", "Gangnam_Station"}) {
        EXPECT_EQ(huntTargetFromIntent(huntAt(QString::fromUtf8(location)), 72), byLevel) << location;
    }
}

TEST_F(HuntTargets, districtsPickTheirBestSubZoneForTheLevel) {
    struct Case {
        const char* district;
        int level;
        const char* poiId;
    };
    const Case cases[] = {
        {"gangbuk", 1, "gangbuk_azalea"},  // below every roster: the region's lowest
        {"gangbuk", 37, "gangbuk_azalea"},
        {"gangbuk", 38, "gangbuk_pine_trees"},
        {"gangbuk", 41, "gangbuk_wash_alley"},
        {"gangbuk", 80, "gangbuk_ray_station"},  // 43 beats 40 and 38
        {"gangnam", 1, "gangnam_garosoo"},
        {"gangnam", 84, "gangnam_garosoo"},
        {"gangnam", 100, "gangnam_station"},
        {"gangnam", 115, "gangnam_apgujeong"},
        {"kwanak", 50, "kwanak_k_art_hall"},  // the district row's own code matches the "kwanak_" zones
        {"kwanak", 70, "kwanak_lucky"},
        {"dongdaemun", 64, "dongdaemun_proposal_wall"},  // its lowest is 62, not its first group's 65
    };
    for (const Case& c : cases) {
        const std::optional<HuntTarget> target =
            huntTargetFromIntent(huntAt(QString::fromUtf8(c.district)), c.level);
        ASSERT_TRUE(target) << c.district << " at " << c.level;
        EXPECT_EQ(target->poiId, QString::fromUtf8(c.poiId)) << c.district << " at " << c.level;
        // The player named the district, so its name stays the label, without the level suffix,
        // even though the id is that of a sub-zone.
        EXPECT_EQ(target->label, landmarkById(QString::fromUtf8(c.district))->koName);
    }
}

TEST_F(HuntTargets, regionsMatchTheirCodeExactly) {
    // The sub-zone ids start with "kwanak_", so the spelling gwanak finds nothing here, although
    // districtCodeOf returns gwanak for the same district. Callers have to pass the landmark row's
    // own code.
    EXPECT_EQ(recommendedHuntPoiInRegion("gwanak", 50), std::nullopt);
    EXPECT_EQ(recommendedHuntPoiInRegion("practice", 50), std::nullopt);  // no district of its own
    EXPECT_EQ(recommendedHuntPoiInRegion("", 50), std::nullopt);
    EXPECT_EQ(recommendedHuntPoiInRegion("Gangnam", 50), std::nullopt);
    const std::optional<nav::Poi> kwanak = recommendedHuntPoiInRegion("kwanak", 50);
    ASSERT_TRUE(kwanak);
    EXPECT_EQ(kwanak->id, QStringLiteral("kwanak_k_art_hall"));
}

TEST_F(HuntTargets, offTheMainMapTheLandmarkItselfOrItsDistrictIsTheTarget) {
    nav::setActiveMapId(QStringLiteral("busan"));
    // No box lookup on other maps; a landmark without a district sub-zone keeps its own point.
    EXPECT_EQ(huntTargetFromIntent(huntAt(std::nullopt), 1),
              (HuntTarget{-73, -1647, QString::fromUtf8("연습 사냥터") + kByLevel, std::nullopt}));
    // At level 1 the district's lowest sub-zone is chosen, but the label is still the station's.
    // On the main map the same command goes to gangnam_station itself.
    EXPECT_EQ(huntTargetFromIntent(huntAt(QStringLiteral("gangnam_station")), 1),
              (HuntTarget{4250, 1574, QString::fromUtf8("강남역"), QStringLiteral("gangnam_garosoo")}));
}

TEST(HuntTables, everyRowNamesAHuntingGround) {
    ASSERT_EQ(kHuntLevelRecommendations().size(), 24U);
    for (const HuntLevelRecommendation& row : kHuntLevelRecommendations()) {
        const Landmark* landmark = landmarkById(QString::fromUtf8(row.landmarkId));
        ASSERT_NE(landmark, nullptr) << row.label;
        EXPECT_EQ(landmark->kind, LandmarkKind::hunt) << row.label;
        EXPECT_FALSE(row.levels.empty()) << row.label;
    }
}

TEST(HuntTables, everyHuntingSubZoneHasARosterAndNothingElseHas) {
    ASSERT_EQ(kPoiMobRoster().size(), nav::kMobZoneBoxes().size());
    QSet<QString> rosterIds;
    for (const PoiMobRoster& zone : kPoiMobRoster()) {
        rosterIds.insert(zone.zoneId);
        EXPECT_FALSE(zone.mobs.empty()) << zone.zoneId.toStdString();
    }
    // With equal counts and distinct box ids, finding each box id among the rosters is enough: no
    // roster can be left over for a zone without a box.
    for (const nav::MobZoneBox& box : nav::kMobZoneBoxes()) EXPECT_TRUE(rosterIds.contains(box.id));
    EXPECT_TRUE(poiMobsOf("safe").empty());
    EXPECT_TRUE(poiMobsOf("nowhere").empty());
    const std::span<const PoiMob> practice = poiMobsOf("practice");
    ASSERT_EQ(practice.size(), 3U);
    EXPECT_EQ(practice[0], (PoiMob{6, 1, "Scrap"}));
    EXPECT_EQ(practice[2], (PoiMob{2, 4, "Slim"}));
}

}  // namespace
}  // namespace game
