// The full-screen map over a game connected to the zone test peer: opened from the top bar's Map
// button, it walks the player where the map is tapped (the peer sees the hunter arrive), shows a
// hunting zone's card with its roster, pans and zooms, and follows the walk while open.
#include <QDir>
#include <QPointer>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>
#include <cmath>

#include "features/game/map/fullscreen_map.h"
#include "features/game/map/map_viewer.h"
#include "features/game/map/mini_icon_button.h"
#include "features/game/map/minimap_painter.h"
#include "features/game/map/zone_info_card.h"
#include "hud_fixture.h"
#include "world/hunt_target.h"
#include "world/pathfinding/poi.h"
#include "world/pathfinding/walkable_grid.h"

namespace {

using game_map::FullscreenMinimap;
using game_map::MinimapPainter;

// Drives the full-screen map with synthetic mouse, wheel, pinch and key events while the game runs
// against the test peer. World points are projected through the viewer's current pan and zoom to
// find the pixel to tap, so the same helpers work in whatever view a test has set up. A tap ends
// in a walk, a zone card or a cleared selection, and the tests read the outcome from the
// navigator, the painter's fields, the game's path and the hunter's position in the peer's world.
// Closing and tile drawing take time, so the tests run the game on before checking what depends on
// them. Some views are also saved as pictures.
const QString kMapShotDir = QStringLiteral(VIRNAK_HUD_SCREENSHOT_DIR);

// Adds map helpers to the HUD fixture, which supplies the game, its view, the navigator, the
// overlay and the peer's world.
class MapOverZonePeer : public hud_test::HudOverZonePeer {
protected:
    /// Puts the HUD up and opens the map with its Map button, as a player would.
    FullscreenMinimap& openMap(l10n::Lang lang = l10n::Lang::En) {
        // Set before the HUD and the map are built, so both come up in this language. A HUD that
        // is already up is kept as it is, so a test that changes the language has to delete the
        // overlay first.
        game->language = lang;
        if (!overlay) {
            hud::HudHostActions actions;
            // The action captures the fixture and opens the map on its navigator; the click below
            // reaches it through the real button.
            actions.openFullMap = [this] { game_map::showFullscreenMap(navigator.get(), *game); };
            showHud(lang, std::move(actions));
        }
        QTest::mouseClick(overlay->findChild<QWidget*>(QStringLiteral("hud-map")), Qt::LeftButton);
        runMs(250);  // the fade-in
        FullscreenMinimap* map = openedMap();
        EXPECT_NE(map, nullptr);
        return *map;
    }

    /// The map on top of the navigator, none when it is not open.
    FullscreenMinimap* openedMap() const {
        // The cast gives null when something other than the map is on top, so callers get one
        // answer for both cases.
        return navigator->top() ? dynamic_cast<FullscreenMinimap*>(navigator->top()->content()) : nullptr;
    }

    /// Paints the map until the tiles its view needs have come from the workers and all show.
    void waitForTiles(FullscreenMinimap& map) {
        const game_map::MapViewer* viewer = map.viewer();
        // Grabbing forces a paint, and a paint is what asks for missing tiles. Both conditions are
        // needed: the workers can be done while the last paint still lacked the tiles they
        // delivered.
        ASSERT_TRUE(runUntil([&] {
            map.viewer()->grab();
            return !viewer->layers().busy() && viewer->layers().lastPaintWhole();
        })) << "the map's tiles arrived";
    }

    // Turns false as soon as the map is dismissed, while its widget may still be fading out.
    bool mapOpen() const { return navigator->top() && navigator->top()->name() == QStringLiteral("fullscreen-map"); }

    /// Where a world point lies in the map viewer through its current pan and zoom.
    static QPoint viewPointOf(const FullscreenMinimap& map, QPointF cm) {
        const game_map::MapViewer* viewer = map.viewer();
        // Projection gives the point in the unzoomed map, and toView then applies pan and zoom.
        // The result is rounded to whole pixels, so a tap can miss the exact world point by a
        // little.
        const double s = MinimapPainter::fitScale(viewer->width(), viewer->height());
        return viewer->toView(MinimapPainter::project(cm.x(), cm.y(), viewer->width(), viewer->height(), s)).toPoint();
    }

    // Press and release fall on the same pixel, which makes this a tap and not a drag. The point
    // has to be inside the visible part of the map.
    static void tapAt(FullscreenMinimap& map, QPointF cm) {
        QTest::mouseClick(map.viewer(), Qt::LeftButton, {}, viewPointOf(map, cm));
    }

    /// A walkable point 5 to 8 m from the spawn outside every hunting zone, reachable from it.
    static QPointF openGroundNearSpawn() {
        const auto grid = nav::WalkableGrid::instance();
        const auto [sx, sy] = grid->cmToCell(int(hud_test::kSpawn.x()), int(hud_test::kSpawn.y()));
        // Cells with the same component number are connected, so comparing numbers proves that a
        // path exists without searching for one.
        const int component = grid->componentOf(sx, sy);
        for (int y = 0; y < grid->n(); ++y) {
            for (int x = 0; x < grid->n(); ++x) {
                const QPointF cm = grid->cellCenterCm(x, y);
                const double d = std::hypot(cm.x() - hud_test::kSpawn.x(), cm.y() - hud_test::kSpawn.y());
                // Distances are in centimetres. The range is far enough for a visible walk and
                // short enough for the hunter to arrive within a test.
                if (d < 500 || d > 800 || grid->componentOf(x, y) != component) continue;
                // Walkable neighbours to the right and below leave some room for the tap's
                // rounding to a pixel.
                if (!grid->isWalkableCell(x + 1, y) || !grid->isWalkableCell(x, y + 1)) continue;
                // Inside a hunting zone a tap would open the zone's card instead of starting a
                // walk. Cells are scanned row by row, so the same grid gives the same point each
                // time.
                if (!nav::huntZoneAt(cm.x(), cm.y())) return cm;
            }
        }
        // The origin stands for "none found"; the walking test checks for it before tapping.
        return {};
    }

    double hunterDistanceTo(QPointF cm) const {
        const auto hunters = world->hunters();
        // With no hunter in the peer's world yet, the huge distance keeps a waiting condition
        // false instead of reading from an empty list.
        if (hunters.empty()) return 1e9;
        return std::hypot(hunters.front().position.x() - cm.x(), hunters.front().position.y() - cm.y());
    }

    // The id must name a listed point of interest, because the result is dereferenced directly.
    static nav::Poi poi(const char* id) { return *nav::poiById(QString::fromLatin1(id)); }
};

TEST_F(MapOverZonePeer, theMapButtonOpensTheMapOverTheRunningGameWithThePlayerDot) {
    FullscreenMinimap& map = openMap();
    EXPECT_TRUE(mapOpen());
    EXPECT_TRUE(view->isVisible()) << "the game stays visible under the see-through map";
    ASSERT_TRUE(map.viewer()->painter().playerCm.has_value());
    EXPECT_EQ(*map.viewer()->painter().playerCm, game->selfState()->position);
    EXPECT_EQ(map.viewer()->painter().labels.size(), nav::kMobZoneBoxes().size())
        << "every hunting zone has its point of interest and a label";

    // The pointer clears itself when the widget is destroyed, so it can be tested after the map is
    // gone.
    const QPointer<QWidget> closed(&map);
    QTest::mouseClick(map.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(mapOpen());
    runMs(300);
    // Processing events by hand does not run deferred deletions outside an event loop, so they are
    // sent explicitly. Without this the widget could still exist after its fade.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull()) << "the map is gone once it has faded out";

    // The platform's back action closes it too.
    FullscreenMinimap& again = openMap();
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_FALSE(mapOpen());
    runMs(300);
}

TEST_F(MapOverZonePeer, tappingOpenGroundWalksThePlayerThereAndThePeerSeesTheHunterArrive) {
    const QPointF target = openGroundNearSpawn();
    ASSERT_NE(target, QPointF());
    FullscreenMinimap& map = openMap();
    tapAt(map, target);
    EXPECT_FALSE(mapOpen()) << "a tap that walks closes the map";
    // A copy taken right after the tap: the end point is needed again below, after the game has
    // walked the path.
    const std::vector<QPointF> path = game->minimapPathCm();
    ASSERT_FALSE(path.empty());
    // The map's tap lands within a few pixels of the target: a few cells at this scale.
    EXPECT_LT(std::hypot(path.back().x() - target.x(), path.back().y() - target.y()), 120);
    // Measured against the path's end and not the target, because the walk goes to the tapped
    // pixel's world point. Within 80 cm counts as arrived.
    EXPECT_TRUE(runUntil([&] { return hunterDistanceTo(path.back()) < 80; }))
        << "the peer's hunter walked to the tapped point";
    // Shows that the movement went over the connection as input messages.
    EXPECT_FALSE(peer.receivedOfKind(QStringLiteral("INPUT")).isEmpty());
}

TEST_F(MapOverZonePeer, aZoneCardShowsItsRosterSwitchesAndClearsAndMoveHereWalksToTheZone) {
    // Clears the progression event so that the player's level is unknown and the first card has no
    // badge.
    game->lastProg.reset();
    FullscreenMinimap& map = openMap();
    const nav::Poi practice = poi("practice");
    tapAt(map, QPointF(practice.x, practice.y));
    ASSERT_NE(map.zoneCard(), nullptr);
    EXPECT_EQ(map.zoneCard()->zoneId(), QStringLiteral("practice"));
    EXPECT_EQ(map.viewer()->painter().selectedZoneId, QStringLiteral("practice"));
    // Built from the same game data as the card, in the card's text form: a name, a bar, then for
    // example "Lv3 ×2".
    QStringList expected;
    for (const game::PoiMob& mob : game::poiMobsOf(QStringLiteral("practice")))
        expected << QStringLiteral("%1|Lv%2 \u00D7%3").arg(mob.name).arg(mob.level).arg(mob.count);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(map.zoneCard()->rosterTexts(), expected);
    EXPECT_EQ(map.zoneCard()->expBadge(), nullptr) << "no level before the first progression event";

    // Another zone switches the card, now with the badge for the player's level; nothing walks.
    const nav::Poi banpo = poi("banpo");
    // The badge takes the best value over the zone's monsters, and the highest level has the
    // smallest gap to a stronger player. Three levels above it is the first gap that costs
    // experience: 2 still gives 100 %, 3 gives 90 %.
    int highest = 0;
    for (const game::PoiMob& mob : game::poiMobsOf(banpo.id)) highest = std::max(highest, mob.level);
    game->lastProg = zone::ProgressionEvent{.level = highest + 3};
    tapAt(map, QPointF(banpo.x, banpo.y));
    // The card is fetched again after a tap instead of being kept in a variable, since a tap can
    // remove it.
    ASSERT_NE(map.zoneCard(), nullptr);
    EXPECT_EQ(map.zoneCard()->zoneId(), QStringLiteral("banpo"));
    ASSERT_NE(map.zoneCard()->expBadge(), nullptr);
    EXPECT_EQ(map.zoneCard()->expBadge()->percent(), 90);
    EXPECT_TRUE(game->minimapPathCm().empty());

    // Open ground with a zone selected only closes the card; the card's cross does the same.
    tapAt(map, openGroundNearSpawn());
    // The same tap on open ground starts a walk when no zone is selected. Here it uses itself up
    // on closing the card, so the map stays open and the path stays empty.
    EXPECT_EQ(map.zoneCard(), nullptr);
    EXPECT_TRUE(mapOpen());
    EXPECT_TRUE(game->minimapPathCm().empty());
    tapAt(map, QPointF(practice.x, practice.y));
    QTest::mouseClick(map.zoneCard()->findChild<QAbstractButton*>(QStringLiteral("zone-card-close")), Qt::LeftButton);
    EXPECT_EQ(map.zoneCard(), nullptr);
    // Closing the card must clear the selection too, or the zone would stay highlighted without a
    // card.
    EXPECT_FALSE(map.selectedZone().has_value());

    tapAt(map, QPointF(practice.x, practice.y));
    QTest::mouseClick(map.zoneCard()->findChild<QAbstractButton*>(QStringLiteral("zone-card-move")), Qt::LeftButton);
    EXPECT_FALSE(mapOpen());
    ASSERT_FALSE(game->minimapPathCm().empty());
    EXPECT_TRUE(runUntil([&] { return hunterDistanceTo(QPointF(practice.x, practice.y)) < 80; }))
        << "the hunter reached the zone's point";
}

// Goes through the view controls in sequence on one open map. Resets put the scale back to 1
// between parts, and the expected numbers depend on that order.
TEST_F(MapOverZonePeer, zoomButtonsWheelAndDragMoveTheViewAndTapsStillHitTheirZone) {
    FullscreenMinimap& map = openMap();
    game_map::MapViewer* viewer = map.viewer();
    // Taken from a QRectF because the integer rectangle's centre is rounded to a pixel, which
    // would fail the 1e-9 comparison below.
    const QPointF centre = QRectF(viewer->rect()).center();
    const QPointF centreOnMap = viewer->toMap(centre);

    QTest::mouseClick(map.zoomInButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(viewer->scale(), 1.4);
    EXPECT_DOUBLE_EQ(viewer->painter().zoom, 1.4) << "the zoom reaches the painter";
    EXPECT_NEAR(QLineF(viewer->toMap(centre), centreOnMap).length(), 0, 1e-9) << "zoomed about the centre";
    // The factor per click is 1.4. Five clicks in total give 5.38 and the sixth would give 7.53,
    // so the scale stops at the limit of 6.
    for (int i = 0; i < 6; ++i) QTest::mouseClick(map.zoomInButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(viewer->scale(), 6);
    // Comparing the whole transform also catches a click that leaves the scale alone but shifts
    // the view.
    const QTransform atMost = viewer->viewTransform();
    QTest::mouseClick(map.zoomInButton(), Qt::LeftButton);
    EXPECT_EQ(viewer->viewTransform(), atMost) << "zooming in at 6 does nothing";

    QTest::mouseClick(map.resetButton(), Qt::LeftButton);
    EXPECT_TRUE(viewer->viewTransform().isIdentity());
    for (int i = 0; i < 3; ++i) QTest::mouseClick(map.zoomOutButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(viewer->scale(), 0.6);
    QTest::mouseClick(map.resetButton(), Qt::LeftButton);

    // The wheel zooms about the pointer.
    const QPointF pointer(300, 200);
    const QPointF underPointer = viewer->toMap(pointer);
    QWheelEvent wheel(pointer, viewer->mapToGlobal(pointer), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewer, &wheel);
    // An angle delta of 240 is two notches of 120, each a factor of 1.2: 1.2 * 1.2 = 1.44.
    EXPECT_NEAR(viewer->scale(), 1.44, 1e-9);
    EXPECT_NEAR(QLineF(viewer->toMap(pointer), underPointer).length(), 0, 1e-9);
    // So does a pinch on a touchpad, about the fingers.
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, pointer, pointer,
                              viewer->mapToGlobal(pointer), 0.25, QPointF());
    QCoreApplication::sendEvent(viewer, &pinch);
    // The gesture's value is a relative change applied to the current scale: 1.44 * (1 + 0.25) =
    // 1.8.
    EXPECT_NEAR(viewer->scale(), 1.8, 1e-9);
    EXPECT_NEAR(QLineF(viewer->toMap(pointer), underPointer).length(), 0, 1e-9);

    // A drag pans without tapping; the painted area never leaves a gap at the view's edge.
    const QTransform before = viewer->viewTransform();
    QTest::mousePress(viewer, Qt::LeftButton, {}, QPoint(480, 270));
    QTest::mouseMove(viewer, QPoint(440, 250));
    QTest::mouseMove(viewer, QPoint(380, 220));
    QTest::mouseRelease(viewer, Qt::LeftButton, {}, QPoint(380, 220));
    // The whole way from the press counts, 480 to 380 and 270 to 220, so the first move's distance
    // is not lost in telling a drag from a tap.
    EXPECT_NEAR(viewer->viewTransform().dx(), before.dx() - 100, 1e-9);
    EXPECT_NEAR(viewer->viewTransform().dy(), before.dy() - 50, 1e-9);
    EXPECT_EQ(map.zoneCard(), nullptr);
    EXPECT_TRUE(mapOpen());
    // Zooming to 1.8 about (300, 200) left an offset of (-240, -160), and the last drag made it
    // (-340, -210). Adding (800, 400) would give (460, 190) and open a gap at the left and top, so
    // both stop at 0.
    QTest::mousePress(viewer, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(viewer, QPoint(900, 500));
    QTest::mouseRelease(viewer, Qt::LeftButton, {}, QPoint(900, 500));
    EXPECT_DOUBLE_EQ(viewer->viewTransform().dx(), 0);
    EXPECT_DOUBLE_EQ(viewer->viewTransform().dy(), 0);

    // Zoomed and panned, a tap still finds the zone under it.
    QTest::mouseClick(map.resetButton(), Qt::LeftButton);
    QTest::mouseClick(map.zoomInButton(), Qt::LeftButton);
    QTest::mousePress(viewer, Qt::LeftButton, {}, QPoint(480, 270));
    QTest::mouseMove(viewer, QPoint(380, 220));
    QTest::mouseRelease(viewer, Qt::LeftButton, {}, QPoint(380, 220));
    const nav::Poi station = poi("gangnam_station");
    tapAt(map, QPointF(station.x, station.y));
    ASSERT_NE(map.zoneCard(), nullptr);
    EXPECT_EQ(map.zoneCard()->zoneId(), QStringLiteral("gangnam_station"));
    QTest::mouseClick(map.resetButton(), Qt::LeftButton);
    EXPECT_EQ(map.zoneCard()->zoneId(), QStringLiteral("gangnam_station")) << "the selection survives the view";

    // Zoomed and panned, and zoomed all the way in, as the player sees it once its tiles are in.
    QDir().mkpath(kMapShotDir);
    // Two clicks from the reset view give 1.4 * 1.4 = 1.96, and the drag then shifts the picture
    // off centre.
    QTest::mouseClick(map.zoomInButton(), Qt::LeftButton);
    QTest::mouseClick(map.zoomInButton(), Qt::LeftButton);
    QTest::mousePress(viewer, Qt::LeftButton, {}, QPoint(480, 270));
    QTest::mouseMove(viewer, QPoint(560, 300));
    QTest::mouseMove(viewer, QPoint(700, 340));
    QTest::mouseRelease(viewer, Qt::LeftButton, {}, QPoint(700, 340));
    // Without the wait the picture could show tiles of the previous scale, stretched to fit.
    waitForTiles(map);
    ASSERT_TRUE(navigator->grab().save(kMapShotDir + QStringLiteral("/map_zoomed_panned.png")));
    // More clicks than needed: from 1.96 the fourth reaches the limit of 6 and the rest change
    // nothing.
    for (int i = 0; i < 6; ++i) QTest::mouseClick(map.zoomInButton(), Qt::LeftButton);
    waitForTiles(map);
    ASSERT_TRUE(navigator->grab().save(kMapShotDir + QStringLiteral("/map_zoom6.png")));
}

TEST_F(MapOverZonePeer, theDotAndPathFollowAWalkWhileTheMapIsOpen) {
    FullscreenMinimap& map = openMap();
    // Copied by value, since the painter's own position moves on with the player.
    const QPointF start = *map.viewer()->painter().playerCm;
    // The walk is requested from the game directly because a tap on the map would close it.
    game->requestManualMoveTo(openGroundNearSpawn());
    runMs(1500);
    const MinimapPainter& painter = map.viewer()->painter();
    ASSERT_TRUE(painter.playerCm.has_value());
    EXPECT_GT(QLineF(*painter.playerCm, start).length(), 100) << "the dot moved with the player";
    ASSERT_FALSE(painter.pathCm.empty());
    EXPECT_EQ(painter.pathCm.back(), game->minimapPathCm().back()) << "the path ends where the walk does";
}

TEST_F(MapOverZonePeer, theMapInFourLanguages) {
    const struct {
        l10n::Lang lang;
        const char* name;
    } shots[] = {{l10n::Lang::En, "map_en"}, {l10n::Lang::Ko, "map_ko"}, {l10n::Lang::Ja, "map_ja"},
                 {l10n::Lang::Zh, "map_zh"}};
    QDir().mkpath(kMapShotDir);
    // A known level lets the zone cards in the pictures show their experience badge.
    game->lastProg = zone::ProgressionEvent{.level = 14};
    const nav::Poi garden = poi("gangdong_park");
    for (const auto& s : shots) {
        delete overlay;
        // openMap builds a HUD only when there is no overlay, so clearing the pointer is what
        // brings up a new one in the next language.
        overlay = nullptr;
        // Starts a walk so that the map has a path to draw; the tap on the zone further down only
        // opens its card.
        game->requestManualMoveTo(QPointF(garden.x, garden.y));
        FullscreenMinimap& map = openMap(s.lang);
        const nav::Poi station = poi("gangnam_station");
        tapAt(map, QPointF(station.x, station.y));
        runMs(200);
        EXPECT_NE(map.zoneCard(), nullptr) << s.name;
        waitForTiles(map);
        ASSERT_TRUE(navigator->grab().save(QStringLiteral("%1/%2.png").arg(kMapShotDir, QLatin1String(s.name))));
        map.close();
        // Lets the closed map fade out before the next round opens another on the same navigator.
        runMs(300);
    }
}

}  // namespace
