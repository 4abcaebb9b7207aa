/*
 * Checks the built-in tables of places and zone boxes, and the lookups that tell which hunt, safe
 * or magnetic zone a point lies in. The zone lookups depend on the active map, which is shared
 * state, so the tests that change it run in a fixture that puts the main map back. Looking up a
 * place by its id does not depend on that map, which is why the name and region tests need no
 * fixture.
 */
#include "world/pathfinding/poi.h"

#include <gtest/gtest.h>

#include <ostream>

#include "world/pathfinding/active_map.h"

namespace nav {
namespace {

// Sets the main map on both sides of each test. TearDown also runs after a failed ASSERT, so a
// test that switched to another map does not pass it on to the next one.
class PoiQueries : public ::testing::Test {
protected:
    void SetUp() override { setActiveMapId(kMainMapId); }
    void TearDown() override { setActiveMapId(kMainMapId); }
};

TEST_F(PoiQueries, tablesHoldEveryPlaceInOrder) {
    // The 26 places are the safe zone followed by 25 with a hunt box each. ASSERT stops the test
    // here because the next lines index into the table.
    ASSERT_EQ(kPois().size(), 26U);
    EXPECT_EQ(kPois().front().id, QStringLiteral("safe"));
    EXPECT_EQ(kPois()[1].id, QStringLiteral("practice"));
    EXPECT_EQ(kPois().back().id, QStringLiteral("kwanak_sharosoo"));
    EXPECT_EQ(kMobZoneBoxes().size(), 25U);
    EXPECT_EQ(kSafeZoneBoxes().size(), 18U);
    ASSERT_EQ(kRegionZoneBoxes().size(), 6U);
    EXPECT_EQ(kRegionZoneBoxes()[1].id, QStringLiteral("GangBuk_mob_zone"));
}

TEST_F(PoiQueries, everyCentreLiesInItsOwnBoxAndNoBoxesOverlap) {
    for (std::size_t i = 0; i < kMobZoneBoxes().size(); ++i) {
        const MobZoneBox& box = kMobZoneBoxes()[i];
        // The safe zone at index 0 has no hunt box, so box i belongs to place i + 1: box 0 goes
        // with "practice". Reordering one table without the other breaks this pairing.
        const Poi& poi = kPois()[i + 1];
        EXPECT_TRUE(box.contains(poi.x, poi.y)) << poi.id.toStdString();
        EXPECT_EQ(huntZoneAt(poi.x, poi.y)->id, poi.id);
        // The comparisons include equality, so boxes that merely share an edge count as
        // overlapping. Bounds are inclusive, and a point on such an edge would belong to both.
        const auto overlap = [&](const MobZoneBox& other) {
            return box.minX <= other.maxX && other.minX <= box.maxX && box.minY <= other.maxY &&
                   other.minY <= box.maxY;
        };
        for (std::size_t j = i + 1; j < kMobZoneBoxes().size(); ++j)
            EXPECT_FALSE(overlap(kMobZoneBoxes()[j]));
        for (const MobZoneBox& safe : kSafeZoneBoxes()) EXPECT_FALSE(overlap(safe));
    }
}

TEST_F(PoiQueries, safeZoneOnlyOnTheMainMap) {
    EXPECT_TRUE(safeZoneAt(20, -1186));
    setActiveMapId(QStringLiteral("gangnam_subway"));
    EXPECT_FALSE(safeZoneAt(20, -1186));
}

TEST_F(PoiQueries, huntZoneBoundsAreInclusive) {
    ASSERT_TRUE(huntZoneAt(-582, -1873));
    EXPECT_EQ(huntZoneAt(-582, -1873)->id, QStringLiteral("practice"));
    EXPECT_FALSE(huntZoneAt(-583, -1873));
    // Rounding toward zero would turn -582.5 into -582 and place the point inside, so the bound
    // has to be compared with the fraction kept.
    EXPECT_FALSE(huntZoneAt(-582.5, -1873));
    EXPECT_EQ(huntZoneAt(435, -1421)->id, QStringLiteral("practice"));
    setActiveMapId(QStringLiteral("busan"));
    // This point lies between the two corners accepted above, so it is the change of map that
    // leaves it without a hunt zone.
    EXPECT_FALSE(huntZoneAt(-74, -1647));
}

struct MagneticCase {
    const char* name;
    double x;
    double y;
    bool expected;
};

void PrintTo(const MagneticCase& c, std::ostream* os) {
    *os << c.name;
}

// PoiQueries already derives from Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class MagneticZone : public PoiQueries, public ::testing::WithParamInterface<MagneticCase> {};

TEST_P(MagneticZone, followsSafeZoneSubZonesAndDistricts) {
    EXPECT_EQ(magneticZoneAt(GetParam().x, GetParam().y), GetParam().expected);
}

// A safe box wins over the district around it, hunt places count even where no district covers
// them, and a point in none of these is not magnetic.
INSTANTIATE_TEST_SUITE_P(Points, MagneticZone,
                         ::testing::Values(MagneticCase{"safeBoxInsideADistrict", -2750, -500, false},
                                           MagneticCase{"districtOutsideSafeBoxes", -9000, -3800, true},
                                           MagneticCase{"practiceWithoutDistrict", -74, -1647, true},
                                           MagneticCase{"banpoWithoutDistrict", 1734, -1873, true},
                                           MagneticCase{"safeZonePoi", 20, -1186, false},
                                           MagneticCase{"nowhere", 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PoiQueries, magneticZoneIsFalseOffTheMainMap) {
    for (const char* map : {"gangnam_subway", "gangbuk_subway", "busan", "subway_dungeon"}) {
        setActiveMapId(QLatin1String(map));
        // Both points are magnetic on the main map, as the table above shows.
        EXPECT_FALSE(magneticZoneAt(-74, -1647)) << map;
        EXPECT_FALSE(magneticZoneAt(-9000, -3800)) << map;
    }
}

TEST_F(PoiQueries, poiByIdFindsLabelsAndRejectsUnknownIds) {
    EXPECT_EQ(poiById(QStringLiteral("safe"))->label, QStringLiteral("Safe Zone"));
    const auto station = poiById(QStringLiteral("gangnam_station"));
    ASSERT_TRUE(station);
    EXPECT_EQ(station->label, QStringLiteral("gangnam_station"));
    EXPECT_EQ(station->x, 4418);
    EXPECT_EQ(station->y, -2280);
    EXPECT_FALSE(poiById(std::nullopt));
    EXPECT_FALSE(poiById(QStringLiteral("atlantis")));
    setActiveMapId(QStringLiteral("busan"));
    // Unlike the zone lookups, finding a place by id still works on another map.
    EXPECT_TRUE(poiById(QStringLiteral("banpo")));
}

TEST(PoiNames, regionIdComesFromTheKnownPrefix) {
    EXPECT_EQ(poiById(QStringLiteral("gangnam_station"))->regionId(), QStringLiteral("gangnam"));
    EXPECT_EQ(poiById(QStringLiteral("kwanak_k_art_hall"))->regionId(), QStringLiteral("kwanak"));
    EXPECT_FALSE(poiById(QStringLiteral("banpo"))->regionId());
    EXPECT_FALSE(poiById(QStringLiteral("safe"))->regionId());
    // An underscore alone does not make a region: "busan" is not among the known prefixes. The
    // outer parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_FALSE((Poi{QStringLiteral("busan_beach"), QStringLiteral("x"), 0, 0}.regionId()));
}

TEST(PoiNames, displayNameFollowsTheLanguage) {
    const Poi mountain = *poiById(QStringLiteral("kwanak_mountain"));
    EXPECT_EQ(mountain.displayName(l10n::Lang::Ja), QStringLiteral("冠岳山"));
    EXPECT_EQ(mountain.displayName(l10n::Lang::Zh), QStringLiteral("冠岳山"));
    EXPECT_EQ(mountain.displayName(l10n::Lang::Ko), QStringLiteral("관악산"));
    EXPECT_EQ(mountain.displayName(l10n::Lang::En), QStringLiteral("Gwanak Mountain"));
    const Poi elsewhere{QStringLiteral("elsewhere"), QStringLiteral("Somewhere"), 0, 0};
    EXPECT_EQ(elsewhere.displayName(l10n::Lang::Ko), QStringLiteral("Somewhere"));
    // An id without a translation falls back to its label, and for places such as
    // "gangnam_station" the label is the id itself. A missing English name there would show up as
    // equality.
    for (const Poi& poi : kPois()) EXPECT_NE(poi.displayName(l10n::Lang::En), poi.id) << poi.id.toStdString();
}

}  // namespace
}  // namespace nav
