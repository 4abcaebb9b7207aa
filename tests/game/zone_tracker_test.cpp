/*
 * Checks how a position becomes a zone key and how that key picks the background music. The
 * tracker tests take box centres from the map tables and look them up, which works only while the
 * main map is active. The music tests need no map and compare tracks by key.
 */
#include "world/loop/zone_tracker.h"

#include <gtest/gtest.h>

#include "world/pathfinding/active_map.h"
#include "world/pathfinding/poi.h"

namespace {

class ZoneTrackerTest : public testing::Test {
protected:
    // The active map is shared by the whole process, so it is reset before and after each test.
    void SetUp() override { nav::setActiveMapId(nav::kMainMapId); }
    void TearDown() override { nav::setActiveMapId(nav::kMainMapId); }
};

QPointF centreOf(const nav::MobZoneBox& box) { return {(box.minX + box.maxX) / 2.0, (box.minY + box.maxY) / 2.0}; }

TEST_F(ZoneTrackerTest, namesTheHuntingSubZoneThenTheSafeZoneThenNothing) {
    const game::ZoneTracker tracker;
    const nav::MobZoneBox& hunt = nav::kMobZoneBoxes().front();
    EXPECT_EQ(tracker.resolve(centreOf(hunt)), hunt.id);
    EXPECT_EQ(tracker.resolve(centreOf(nav::kSafeZoneBoxes().front())), QStringLiteral("safe"));
    // Far outside every box, so nothing matches.
    EXPECT_EQ(tracker.resolve({1e9, 1e9}), std::nullopt);
}

TEST_F(ZoneTrackerTest, offTheMainMapThereIsNoZone) {
    nav::setActiveMapId(QStringLiteral("gangnam_subway"));
    EXPECT_EQ(game::ZoneTracker().resolve(centreOf(nav::kMobZoneBoxes().front())), std::nullopt);
}

TEST(ZoneMusic, tracksByZoneKey) {
    const QString mainTheme = QStringLiteral("assets/background_music/main_theme.ogg");
    EXPECT_EQ(game::zoneMusicTrack(std::nullopt), mainTheme);
    EXPECT_EQ(game::zoneMusicTrack(QStringLiteral("safe")), mainTheme);
    EXPECT_EQ(game::zoneMusicTrack(QStringLiteral("practice")), QStringLiteral("assets/background_music/practice_banpo.ogg"));
    EXPECT_EQ(game::zoneMusicTrack(QStringLiteral("banpo")), QStringLiteral("assets/background_music/practice_banpo.ogg"));
    // A region picks the track for its places and the main theme serves the rest. The two ids
    // skipped below were checked above.
    for (const nav::Poi& poi : nav::kPois()) {
        const auto region = poi.regionId();
        QString expected = mainTheme;
        if (region == QStringLiteral("gangbuk")) expected = QStringLiteral("assets/background_music/gangbuk.ogg");
        if (region == QStringLiteral("gangseo")) expected = QStringLiteral("assets/background_music/gangseo.ogg");
        if (poi.id == QStringLiteral("practice") || poi.id == QStringLiteral("banpo")) continue;
        EXPECT_EQ(game::zoneMusicTrack(poi.id), expected) << poi.id.toStdString();
    }
}

}  // namespace
