// The full-screen map's rules that need no running game: the projection and its inverse, the
// experience badge, when the painter repaints, what it paints where, and the cached picture of the
// walkable cells, and the viewer's kept ground and zone tiles.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

#include "features/game/map/map_layers.h"
#include "features/game/map/map_tile.h"
#include "features/game/map/minimap_background.h"
#include "features/game/map/minimap_painter.h"
#include "features/game/map/zone_info_card.h"
#include "features/game/map/zone_xp.h"
#include "game_data/world_metrics.h"
#include "world/pathfinding/poi.h"
#include "world/pathfinding/walkable_grid.h"

namespace {

using game_map::MapLayers;
using game_map::MinimapBackground;
using game_map::MinimapPainter;

constexpr double kW = 960;
constexpr double kH = 540;

TEST(MinimapProjection, theDiamondFillsTheViewAndTapsMapBackToTheWorldClampedPerAxis) {
    // E = 9600: the diamond is 38400 x 19200 cm, limited here by the width.
    EXPECT_DOUBLE_EQ(MinimapPainter::fitScale(kW, kH), 0.94 * kW / 38400);
    EXPECT_DOUBLE_EQ(MinimapPainter::fitScale(400, 540), 0.94 * 400 / 38400);
    EXPECT_DOUBLE_EQ(MinimapPainter::fitScale(2000, 540), 0.94 * 540 / 19200);
    const double s = MinimapPainter::fitScale(kW, kH);
    EXPECT_EQ(MinimapPainter::project(-9600, -9600, kW, kH, s), QPointF(kW / 2, kH / 2 - 9600 * s));
    EXPECT_EQ(MinimapPainter::project(9600, -9600, kW, kH, s), QPointF(kW / 2 + 19200 * s, kH / 2));

    for (const QPointF world : {QPointF(0, 0), QPointF(20, -1186), QPointF(-9600, 9600), QPointF(4418.5, -2280.25)}) {
        const QPointF back = MinimapPainter::unproject(MinimapPainter::project(world.x(), world.y(), kW, kH, s), kW, kH);
        EXPECT_NEAR(back.x(), world.x(), 1e-6);
        EXPECT_NEAR(back.y(), world.y(), 1e-6);
    }
    // Beyond the diamond each coordinate is clamped on its own: the top-left corner of the view lies
    // far beyond the west corner, but its y stays inside the map.
    const QPointF corner = MinimapPainter::unproject(QPointF(0, 0), kW, kH);
    EXPECT_DOUBLE_EQ(corner.x(), -9600);
    EXPECT_NEAR(corner.y(), -270 / s + 480 / (2 * s), 1e-6);
    EXPECT_EQ(MinimapPainter::unproject(QPointF(kW, kH), kW, kH), QPointF(9600, corner.y() * -1));
    EXPECT_EQ(MinimapPainter::unproject(QPointF(kW / 2, 0), kW, kH), QPointF(-9600, -9600));
}

TEST(ZoneExperience, theBestWorthOverTheZonesMonstersByLevelGap) {
    const struct {
        int gap;
        int pct;
    } gaps[] = {{-5, 100}, {0, 100}, {2, 100}, {3, 90}, {5, 90}, {6, 60}, {9, 40}, {12, 20},
                {14, 20},  {15, 10}, {17, 10}, {18, 0}, {30, 0}, {99, 0}};
    for (const auto& g : gaps) EXPECT_EQ(game_map::xpPctForGap(g.gap), g.pct) << g.gap;

    const std::vector<game::PoiMob> roster{{3, 10, QStringLiteral("A")}, {2, 12, QStringLiteral("B")}};
    EXPECT_EQ(game_map::zoneXpPct(roster, std::nullopt), std::nullopt) << "no level before the first progression";
    EXPECT_EQ(game_map::zoneXpPct({}, 40), std::nullopt) << "no monsters, no badge";
    EXPECT_EQ(game_map::zoneXpPct(roster, 15), 90) << "3 above the highest: the best monster counts";
    EXPECT_EQ(game_map::zoneXpPct(roster, 27), 10);
    EXPECT_EQ(game_map::zoneXpPct(roster, 30), 0);
    EXPECT_EQ(game_map::zoneXpPct(roster, 11), 100);
}

TEST(ZoneExperience, theBadgeSaysItInTheDisplayLanguageAndColoursTheValue) {
    const struct {
        int pct;
        l10n::Lang lang;
        const char* text;
        QRgb color;
    } badges[] = {{100, l10n::Lang::En, "EXP 100%", 0xFF81C784},
                  {90, l10n::Lang::Ko, "경험치 90%", 0xFFFFD54F},
                  {1, l10n::Lang::Ja, "経験値 1%", 0xFFFFD54F},
                  {0, l10n::Lang::Zh, "经验值 0%", 0xFFBDBDBD}};
    for (const auto& b : badges) {
        const game_map::ExpBadge badge(b.pct, b.lang);
        EXPECT_EQ(badge.text(), QString::fromUtf8(b.text));
        EXPECT_EQ(game_map::ExpBadge::textColorFor(b.pct), b.color) << b.pct;
    }
}

TEST(MinimapPainterRepaint, onlyWhatItDrawsFromAsksForARepaint) {
    MinimapPainter base;
    base.playerCm = QPointF(10, 20);
    base.pathCm = {{0, 0}, {100, 50}};
    base.zoom = 1.4;
    base.labels = {{{1, 2}, QStringLiteral("Park"), QStringLiteral("gangdong_park")}};
    base.selectedZoneId = QStringLiteral("gangdong_park");
    const struct {
        const char* change;
        std::function<void(MinimapPainter&)> apply;
        bool repaints;
    } cases[] = {
        {"nothing", [](MinimapPainter&) {}, false},
        {"a label's name only", [](MinimapPainter& p) { p.labels[0].name = QStringLiteral("Other"); }, false},
        {"zoom", [](MinimapPainter& p) { p.zoom = 2; }, true},
        {"selection cleared", [](MinimapPainter& p) { p.selectedZoneId.reset(); }, true},
        {"label count", [](MinimapPainter& p) { p.labels.clear(); }, true},
        {"player moved", [](MinimapPainter& p) { p.playerCm = QPointF(11, 20); }, true},
        {"player unknown", [](MinimapPainter& p) { p.playerCm.reset(); }, true},
        {"path shorter", [](MinimapPainter& p) { p.pathCm.pop_back(); }, true},
        {"a waypoint moved", [](MinimapPainter& p) { p.pathCm[1].ry() += 0.5; }, true},
    };
    for (const auto& c : cases) {
        MinimapPainter next = base;
        c.apply(next);
        EXPECT_EQ(next.shouldRepaint(base), c.repaints) << c.change;
    }
}

/// The painter's picture on a transparent image of w x h.
QImage painted(const MinimapPainter& painter, int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    painter.paint(p, QSizeF(w, h));
    p.end();
    return image;
}

/// The first cell, scanning from the middle of the map outward by rows, whose whole neighbourhood
/// of `radius` cells has the given walkability and that lies far from every point of interest.
std::optional<nav::Cell> cellWithNeighbourhood(const nav::WalkableGrid& grid, bool walkable, int radius) {
    const int n = grid.n();
    for (int y = radius + 40; y < n - radius - 40; ++y) {
        for (int x = radius + 40; x < n - radius - 40; ++x) {
            bool all = true;
            for (int dy = -radius; dy <= radius && all; ++dy)
                for (int dx = -radius; dx <= radius && all; ++dx) all = grid.isWalkableCell(x + dx, y + dy) == walkable;
            if (!all) continue;
            const QPointF cm = grid.cellCenterCm(x, y);
            bool nearPoi = false;
            for (const nav::Poi& poi : nav::kPois()) nearPoi = nearPoi || std::hypot(poi.x - cm.x(), poi.y - cm.y()) < 600;
            if (!nearPoi) return nav::Cell{x, y};
        }
    }
    return std::nullopt;
}

TEST(MinimapPainterPicture, walkableCellsOpenGroundPathAndPlayerLieWhereTheyProject) {
    constexpr int w = 2400;
    constexpr int h = 1200;
    const double s = MinimapPainter::fitScale(w, h);
    const auto grid = nav::WalkableGrid::instance();
    const auto at = [&](QPointF cm) { return MinimapPainter::project(cm.x(), cm.y(), w, h, s).toPoint(); };
    const std::optional<nav::Cell> open = cellWithNeighbourhood(*grid, true, 6);
    const std::optional<nav::Cell> blocked = cellWithNeighbourhood(*grid, false, 3);
    ASSERT_TRUE(open && blocked);

    MinimapPainter painter;
    const QPointF pathEnd = grid->cellCenterCm(open->x + 1, open->y + 1);
    // The path comes from the east; the cell checked for the ground lies 19 px west of its end.
    painter.pathCm = {grid->cellCenterCm(open->x + 200, open->y + 1), pathEnd};
    const QPointF ground = grid->cellCenterCm(open->x - 5, open->y + 5);
    painter.playerCm = grid->cellCenterCm(blocked->x, blocked->y);
    QImage image = painted(painter, w, h);
    EXPECT_EQ(image.pixel(at(ground)), 0xFF2E5C4A) << "a walkable cell";
    EXPECT_EQ(image.pixel(at(pathEnd)), 0xFF33FFAA) << "the path's end dot";
    EXPECT_EQ(image.pixel(at(*painter.playerCm)), 0xFFFFFFFF) << "the player's dot";
    EXPECT_EQ(image.pixel(at(*painter.playerCm) + QPoint(5, 0)), 0xFFFFFFFF) << "3 stroke units = 7.2 px";
    EXPECT_EQ(image.pixel(0, 0), 0u) << "outside the diamond";

    // Zoomed in twice, dots keep their on-screen size: half as large in the map's own units.
    painter.zoom = 2;
    painter.pathCm.resize(1);  // one waypoint draws no path and no end dot
    image = painted(painter, w, h);
    EXPECT_NE(image.pixel(at(*painter.playerCm) + QPoint(5, 0)), 0xFFFFFFFF);
    EXPECT_EQ(image.pixel(at(pathEnd)), 0xFF2E5C4A);

    // Before the first snapshot there is no player: the open ground under it shows.
    painter.playerCm.reset();
    image = painted(painter, w, h);
    EXPECT_EQ(QColor::fromRgba(image.pixel(at(grid->cellCenterCm(blocked->x, blocked->y)))).alpha(), 0x99)
        << "unwalkable ground inside the diamond";
}

TEST(MinimapPainterPicture, zoneBoxesShowOnlyWithLabelsAndTheSelectedOneStandsOut) {
    constexpr int w = 2400;
    constexpr int h = 1200;
    const double s = MinimapPainter::fitScale(w, h);
    const nav::MobZoneBox& box = nav::kMobZoneBoxes().front();
    // A point inside the box, away from its point of interest and its label.
    const QPoint inside = MinimapPainter::project(box.minX + 60, box.minY + 60, w, h, s).toPoint();
    MinimapPainter painter;
    const QRgb plain = painted(painter, w, h).pixel(inside);
    painter.labels = {{{0, 0}, QStringLiteral("x"), QStringLiteral("none")}};
    const QRgb boxed = painted(painter, w, h).pixel(inside);
    painter.selectedZoneId = box.id;
    const QRgb selected = painted(painter, w, h).pixel(inside);
    EXPECT_NE(boxed, plain);
    EXPECT_NE(selected, boxed);
}

TEST(MinimapBackgroundPicture, eachRowIsDrawnAsItsRunsOfWalkableCells) {
    // 5 x 5 cells: runs in the middle, at both edges, a full row and an empty one.
    const char* rows[] = {"11011", "00000", "11111", "01110", "10001"};
    QByteArray bits(4, '\0');
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (rows[y][x] == '1') bits[(y * 5 + x) >> 3] = char(bits[(y * 5 + x) >> 3] | (1 << ((y * 5 + x) & 7)));
    const nav::WalkableGrid grid(bits, 5, 80);
    const QPicture picture = MinimapBackground::record(grid);
    QImage image(5, 5, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.drawPicture(0, 0, picture);
    p.end();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(image.pixel(x, y), rows[y][x] == '1' ? 0xFF2E5C4A : 0u) << x << "," << y;
}

TEST(MinimapBackgroundPicture, isRecordedOnceAndAgainOnlyForAnotherGrid) {
    MinimapBackground::pictureForActiveGrid();
    const int before = MinimapBackground::recordCount();
    MinimapBackground::pictureForActiveGrid();
    EXPECT_EQ(MinimapBackground::recordCount(), before) << "the same grid reuses the picture";
    EXPECT_EQ(MinimapBackground::cachedDim(), 600);

    const struct {
        const char* mapId;
        int dim;
    } switches[] = {{"busan", 200}, {"subway_dungeon", 100}, {"virnak_2km", 600}};
    int expected = before;
    for (const auto& sw : switches) {
        nav::WalkableGrid::switchMapTo(QString::fromLatin1(sw.mapId));
        MinimapBackground::pictureForActiveGrid();
        EXPECT_EQ(MinimapBackground::recordCount(), ++expected) << sw.mapId;
        EXPECT_EQ(MinimapBackground::cachedDim(), sw.dim) << sw.mapId;
        // The painter reads the active map's extent at every paint.
        EXPECT_DOUBLE_EQ(MinimapPainter::unproject(QPointF(0, 0), kW, kH).x(),
                         -core::WorldMetrics::instance().worldHalfExtentCm());
    }
}

/// The largest difference of one channel between two images of one size.
int largestChannelDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            for (const int shift : {0, 8, 16, 24})
                largest = std::max(largest, std::abs(int((rowA[x] >> shift) & 0xFF) - int((rowB[x] >> shift) & 0xFF)));
        }
    }
    return largest;
}

/// Lets the tiles drawn on the workers arrive, painting again at each arrival as the viewer does,
/// until none is left to draw.
void settle(MapLayers& layers, const std::function<void()>& paint) {
    bool arrived = false;
    layers.onTilesReady = [&arrived] { arrived = true; };
    QElapsedTimer clock;
    clock.start();
    while ((layers.busy() || arrived) && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        if (std::exchange(arrived, false)) paint();
    }
    layers.onTilesReady = nullptr;
    EXPECT_FALSE(layers.busy()) << "the tiles arrived";
}

/// How many pixels of an image something was drawn on.
int drawnPixels(const QImage& image) {
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        drawn += int(std::count_if(row, row + image.width(), [](QRgb p) { return p != 0; }));
    }
    return drawn;
}

TEST(MapLayersPicture, refreshesAndPansCopyKeptTilesAndEveryViewEndsAsTheWholePaint) {
    struct View {
        MinimapPainter painter;
        QSize size{480, 270};
        qreal dpr = 1;
        QTransform transform;
    };
    const auto image = [](const View& v) {
        QImage out(v.size * v.dpr, QImage::Format_ARGB32_Premultiplied);
        out.setDevicePixelRatio(v.dpr);
        out.fill(Qt::transparent);
        return out;
    };
    View view;
    view.painter.playerCm = QPointF(20, -1186);
    view.painter.pathCm = {{20, -1186}, {400, -1500}, {1200, -2600}, {4418, -2280}};
    for (const nav::MobZoneBox& box : nav::kMobZoneBoxes())
        if (const auto poi = nav::poiById(box.id)) view.painter.labels.push_back({QPointF(poi->x, poi->y), poi->label, poi->id});
    const auto zoomTo = [](View& v, double zoom) {
        v.transform = QTransform::fromTranslate(-240, -135) * QTransform::fromScale(zoom, zoom) *
                      QTransform::fromTranslate(240, 135);
        v.painter.zoom = zoom;
    };

    // `atOnce`: the step's first paint shows every tile as it is meant to be, without waiting for
    // the workers. `fresh`: the step drops every tile (a new view size, screen or map), so its first
    // paint has nothing to stand in and draws no tile on the UI thread. Whatever it shows first, the
    // map ends as the whole paint once the tiles are in.
    const struct {
        const char* change;
        std::function<void(View&)> apply;
        bool atOnce;
        bool fresh = false;
    } steps[] = {
        {"first paint", [](View&) {}, false, true},
        {"the player walked", [](View& v) {
             v.painter.playerCm = QPointF(400, -1500);
             v.painter.pathCm.erase(v.painter.pathCm.begin());
         }, true},
        {"the player stopped", [](View& v) { v.painter.pathCm.clear(); }, true},
        {"zoomed in", [&](View& v) { zoomTo(v, 2.5); }, false},
        {"panned", [](View& v) { v.transform = v.transform * QTransform::fromTranslate(-30, 12); }, true},
        {"panned by a fraction of a pixel", [](View& v) { v.transform = v.transform * QTransform::fromTranslate(0.3, -0.2); }, true},
        {"panned a long way", [](View& v) { v.transform = v.transform * QTransform::fromTranslate(-600, -300); }, false},
        {"zoomed out again", [&](View& v) { zoomTo(v, 1); }, true},
        {"zoomed far in", [&](View& v) { zoomTo(v, 6); }, false},
        {"a zone selected", [](View& v) { v.painter.selectedZoneId = v.painter.labels.front().poiId; }, false},
        {"names in another language", [](View& v) {
             v.painter.lang = l10n::Lang::Ko;
             for (game_map::ZoneLabel& label : v.painter.labels) label.name = QStringLiteral("구역 ") + label.name;
         }, false},
        {"the view resized", [](View& v) { v.size = QSize(400, 300); }, false, true},
        {"a denser screen", [](View& v) { v.dpr = 2; }, false, true},
        {"another map", [](View&) { nav::WalkableGrid::switchMapTo(QStringLiteral("busan")); }, false, true},
        {"the player walked on it", [](View& v) { v.painter.playerCm = QPointF(0, 0); }, true},
    };
    MapLayers layers;
    for (const auto& step : steps) {
        step.apply(view);
        QImage refreshed = image(view);
        const auto paint = [&] {
            refreshed.fill(Qt::transparent);
            QPainter p(&refreshed);
            layers.paint(p, view.painter, view.size, view.dpr, view.transform);
        };
        const int drawnBefore = layers.renderCount();
        paint();
        EXPECT_EQ(layers.lastPaintWhole(), step.atOnce) << step.change;
        EXPECT_EQ(layers.renderCount(), drawnBefore) << step.change << ": no tile is drawn on the UI thread";
        const QImage first = refreshed;
        settle(layers, paint);
        paint();
        EXPECT_TRUE(layers.lastPaintWhole()) << step.change;
        // Until its tiles arrive, the view shows those of the scale before, stretched: never a gap,
        // unless there is no scale before.
        if (!step.fresh) EXPECT_GE(drawnPixels(first), drawnPixels(refreshed) * 9 / 10) << step.change;

        // The kept tiles sit at whole device pixels.
        QTransform rounded = view.transform;
        rounded.setMatrix(rounded.m11(), 0, 0, 0, rounded.m22(), 0, std::round(rounded.dx() * view.dpr) / view.dpr,
                          std::round(rounded.dy() * view.dpr) / view.dpr, 1);
        QImage whole = image(view);
        {
            QPainter p(&whole);
            p.setTransform(rounded);
            view.painter.paint(p, QSizeF(view.size));
        }
        // The tiles are blended where the whole paint blends each shape: rounding may differ.
        EXPECT_LE(largestChannelDifference(refreshed, whole), 2) << step.change;
    }
    nav::WalkableGrid::switchMapTo(QStringLiteral("virnak_2km"));
}

TEST(MapLayersPicture, aLongDragDrawsEachTileOnceAndKeepsFewTiles) {
    MinimapPainter painter;
    painter.zoom = 6;
    const QSize size(480, 270);
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    MapLayers layers;
    QTransform transform = QTransform::fromScale(6, 6);
    const auto paint = [&] {
        QPainter p(&target);
        layers.paint(p, painter, size, 1, transform);
    };
    // Across the map and back: the way back finds tiles dropped on the way out drawn again, but no
    // tile is drawn twice while it stays near the view.
    int drawnOut = 0;
    for (const int dir : {1, -1}) {
        for (int step = 0; step < 40; ++step) {
            transform = transform * QTransform::fromTranslate(-dir * 60, -dir * 30);
            paint();
            settle(layers, paint);
        }
        if (dir == 1) drawnOut = layers.renderCount();
    }
    // The view and its ring are 4 x 3 tiles; 40 steps of 60 px cross about 10 columns and 5 rows.
    EXPECT_LT(drawnOut, 12 * 12);
    EXPECT_GT(layers.renderCount(), drawnOut) << "tiles far behind were dropped";
    EXPECT_LT(layers.renderCount(), 2 * drawnOut);
}

}  // namespace

TEST(MapTilePicture, aTileKeepsOnlyThePixelsDrawnOn) {
    // Every tile of a view at a few scales: each layer's image is the drawn part alone, and the zones of
    // most tiles are a name or an edge, far less than the square.
    MinimapPainter look;
    for (const nav::MobZoneBox& box : nav::kMobZoneBoxes())
        if (const auto poi = nav::poiById(box.id)) look.labels.push_back({QPointF(poi->x, poi->y), poi->label, poi->id});
    const auto walkable = game_map::MinimapBackground::piecesForActiveGrid();
    const double halfExtent = core::WorldMetrics::instance().worldHalfExtentCm();
    constexpr int kSize = game_map::MapTileJob::kSize;
    for (const double scale : {1.0, 2.5}) {
        qint64 keptBytes = 0, squareBytes = 0;
        for (int j = 0; j * kSize < 270 * scale; ++j)
            for (int i = 0; i * kSize < 480 * scale; ++i) {
                const game_map::MapTile tile = game_map::renderMapTile(
                    {0, i, j, scale, 1, QSize(480, 270), look, walkable, halfExtent});
                for (const auto& [image, drawn] : {std::pair(tile.ground, tile.groundDrawn), std::pair(tile.zones, tile.zonesDrawn)}) {
                    EXPECT_EQ(image.isNull(), drawn.isEmpty());
                    EXPECT_EQ(image.size(), drawn.size()) << "tile " << i << ", " << j << " at " << scale;
                    EXPECT_TRUE(QRect(0, 0, kSize, kSize).contains(drawn) || drawn.isEmpty());
                    keptBytes += image.sizeInBytes();
                    squareBytes += qint64(kSize) * kSize * 4;
                }
            }
        EXPECT_LT(keptBytes, squareBytes * 2 / 3) << "at " << scale;
    }
}
