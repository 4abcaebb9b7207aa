// The bounds overlay: which tile layers it outlines and which cells a view takes in.
#include <gtest/gtest.h>

#include <QImage>

#include "game2d/canvas.h"
#include "game2d/game.h"
#include "tiled/tiled_map.h"
#include "world/iso_hunt_world.h"
#include "world/render/tile_bounds_debug_component.h"

namespace game {
namespace {

// The cells start as 0, which means empty; a test fills the ones it needs afterwards.
tiled::Layer tileLayer(const QString& name, bool visible, int n) {
    tiled::Layer layer;
    layer.name = name;
    layer.visible = visible;
    layer.size = QSize(n, n);
    layer.data.assign(std::size_t(n * n), 0);
    return layer;
}

tiled::Layer group(const QString& name, std::vector<tiled::Layer> layers) {
    tiled::Layer g;
    g.kind = tiled::Layer::Kind::Group;
    g.name = name;
    g.layers = std::move(layers);
    return g;
}

std::shared_ptr<tiled::TiledMap> mapWith(std::vector<tiled::Layer> layers, int n = 8) {
    auto map = std::make_shared<tiled::TiledMap>();
    map->width = map->height = n;
    map->tileSize = QSize(64, 32);
    map->layers = std::move(layers);
    return map;
}

// Walls and deep qualify: they are visible tile layers below a group named exactly Blockers, at
// whatever depth. Ground lies outside such a group, hidden is switched off, and the group in lower
// case does not match. The expected order is the order of the layers in the map.
TEST(BoundsOverlayTest, outlinesVisibleTileLayersAtAnyDepthInsideBlockerGroups) {
    const int n = 8;
    auto map = mapWith({tileLayer("ground", true, n),
                        group("Blockers", {tileLayer("walls", true, n), tileLayer("hidden", false, n),
                                           group("Inner", {tileLayer("deep", true, n)})}),
                        group("blockers", {tileLayer("wrong case", true, n)})});
    TileBoundsDebugComponent overlay(map);
    std::vector<QString> names;
    for (const tiled::Layer* layer : overlay.blockerLayers()) names.push_back(layer->name);
    EXPECT_EQ(names, (std::vector<QString>{"walls", "deep"}));
    EXPECT_EQ(overlay.priority(), 1073741824);
}

TEST(BoundsOverlayTest, aMapWithoutBlockersOutlinesNoCell) {
    TileBoundsDebugComponent overlay(mapWith({tileLayer("ground", true, 8)}));
    EXPECT_TRUE(overlay.blockerLayers().empty());
}

TEST(BoundsOverlayTest, theCellRangeReachesOneCellPastTheViewAndStopsAtTheMapsEdges) {
    TileBoundsDebugComponent overlay(mapWith({}, 600));
    // Half the map's extent in world units: 600 cells of 32 units are 19200. A cell index is
    // (world + 9600) / 32 rounded down, so -64 falls in cell 298 and 64 in cell 302; the extra
    // cell on each side gives 297 to 303.
    const int half = 9600;
    // A view around the origin reaches world x and y from -64 to 64: cells 298 to 302, and one more each side.
    const CellRange around = overlay.cellRangeFor(QRectF(-64, -32, 128, 64), half);
    EXPECT_EQ(around, (CellRange{297, 303, 297, 303}));
    // A view far larger than the map is cut to the valid indices 0 to 599, which keeps later
    // lookups inside the layer data.
    const CellRange past = overlay.cellRangeFor(QRectF(-1e6, -1e6, 2e6, 2e6), half);
    EXPECT_EQ(past, (CellRange{0, 599, 0, 599}));
}

TEST(BoundsOverlayTest, drawsOnlyOccupiedCellsAndOnlyWhileSwitchedOn) {
    const int n = 600;
    tiled::Layer walls = tileLayer("walls", true, n);
    // Cells are stored row by row, at row x n + column. The third entry is therefore row 301,
    // column 299, and is reported below as the pair (299, 301), column first. The explicit 0 at
    // column 301 stays empty and must not be drawn.
    walls.data.set(std::size_t(300 * n + 300), 5);
    walls.data.set(std::size_t(300 * n + 301), 0);
    walls.data.set(std::size_t(301 * n + 299), 7);
    auto map = mapWith({group("Blockers", {walls})}, n);
    bool on = true;
    IsoHuntWorldDeps deps;
    // The switch is a callback and not a stored value, so changing the local variable takes effect
    // at the next draw.
    deps.debugBounds = [&] { return on; };
    game2d::Game game;
    game.setCanvasSize(QSizeF(200, 120));
    auto* world = game.world().add(std::make_unique<IsoHuntWorld>(std::move(deps)));
    auto* overlay = world->add(std::make_unique<TileBoundsDebugComponent>(map));
    // The world's own load is not needed: the overlay is drawn as part of the world's tree.
    QImage image(200, 120, QImage::Format_ARGB32_Premultiplied);
    auto draw = [&] {
        image.fill(Qt::black);
        QPainter painter(&image);
        game2d::Canvas canvas(painter);
        overlay->renderTree(canvas);
    };
    draw();
    EXPECT_EQ(overlay->lastDrawnCells(), (std::vector<std::pair<int, int>>{{300, 300}, {299, 301}}));
    on = false;
    draw();
    // Drawing while switched off must also clear the list from the previous draw, not just skip
    // the painting.
    EXPECT_TRUE(overlay->lastDrawnCells().empty());
}

}  // namespace
}  // namespace game
