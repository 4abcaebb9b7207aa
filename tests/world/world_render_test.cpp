// A region of the main map with its decor and the see-through hole around the player, and actors in
// all 16 facings, drawn by the OpenGL and the raster backends and compared pixel by pixel.
#include <gtest/gtest.h>

#include "game2d/sprite_component.h"
#include "support/required_service.h"
#include "world/render/iso_projection.h"
#include "world/render/map_decor_component.h"
#include "world_map_fixture.h"
#include "world_render_support.h"

namespace game {
namespace {

using world_test::childrenOf;
using world_test::pumpUntil;

// Both backends clear to this colour, and the facings test compares its cells with it to detect an
// empty one.
const QColor kBackground(20, 24, 32);

class WorldRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        VIRNAK_REQUIRE_SERVICE(world_test::kUsesDisplay, "VIRNAK_TEST_DISPLAY is not set: no OpenGL to compare with");
        // Runs before any world or sheet is created, so that a test loads from the generated
        // assets and not from caches an earlier test filled.
        world_test::useGeneratedAssets();
    }

    /// Draws the game with both backends, saves both images and checks them against each other.
    QImage expectSameOnBothBackends(game2d::Game& game, const QString& name, int tolerance = 8, double maxOver = 0.01) {
        const QSize size = game.canvasSize().toSize();
        auto gl = game2d::GlOffscreenTarget::create(size);
        if (!gl) {
            ADD_FAILURE() << "no OpenGL context on the test display";
            return {};
        }
        // Both backends run this same callback with no tree update in between, so they draw the
        // same state and a difference can only come from the drawing.
        const auto scene = [&](game2d::Canvas& c) { game.renderTree(c); };
        QImage raster(size, QImage::Format_ARGB32_Premultiplied);
        game2d::drawRaster(raster, scene, kBackground);
        gl->draw(scene, kBackground);
        const QImage gpu = gl->grab().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Saved ahead of the checks, so the two pictures are there to look at when a comparison
        // fails.
        raster.save(world_test::screenshotPath(name + QStringLiteral("_raster")));
        gpu.save(world_test::screenshotPath(name + QStringLiteral("_gl")));
        EXPECT_EQ(gpu.size(), raster.size());
        // The EXPECT above does not stop the function, and a pixel comparison needs two images of
        // equal size.
        if (gpu.size() != raster.size()) return raster;
        const auto d = world_test::comparePixels(raster, gpu, tolerance);
        // The two limits complement each other: the first bounds how much differs by more than
        // `tolerance`, the second catches small differences spread over the whole picture.
        EXPECT_LE(d.overTolerance, maxOver) << "worst " << d.worst << " mean " << d.meanAbs;
        EXPECT_LT(d.meanAbs, 1.5) << "worst " << d.worst;
        return raster;
    }
};

TEST_F(WorldRenderTest, aMapRegionWithDecorOpensAHoleAroundThePlayerBehindATree) {
    game2d::Game game;
    game.setCanvasSize(QSizeF(480, 320));
    IsoHuntWorldDeps deps;
    deps.makePlayer = world_test::makeTestPlayer;
    IsoHuntWorld* world = game.world().add(std::make_unique<IsoHuntWorld>(std::move(deps)));
    // The map and the player arrive through the event loop, so the game is pumped until both
    // exist; the code below uses the player without a null check.
    ASSERT_TRUE(pumpUntil(game, [&] { return world->isMounted() && world->playerOrNull(); }));

    // The tallest decor object near the middle of the map.
    MapDecorComponent* tree = nullptr;
    for (MapDecorComponent* d : childrenOf<MapDecorComponent>(*world)) {
        if (std::abs(d->position().x()) > 3000 || std::abs(d->position().y()) > 1500) continue;
        // The strict comparison keeps the first of several equally tall objects, so the choice
        // depends only on draw order.
        if (!tree || d->size().height() > tree->size().height()) tree = d;
    }
    ASSERT_NE(tree, nullptr);
    ASSERT_GT(tree->size().height(), 100);

    // The player stands just behind the tree's ground line, inside its box.
    game2d::PositionComponent* player = world->playerOrNull();
    // A smaller y is further back. Being 30 above the ground line of a tree more than 100 tall
    // puts the player inside the tree's box.
    player->setPosition(tree->position() - QPointF(0, 30));
    // The draw order follows from the bottom edge, so it is computed again after the player has
    // been moved.
    player->setPriority(depthPriority(bottomEdgeSortY(*player), 1));
    game.camera().moveTo(tree->position() - QPointF(0, tree->size().height() / 2));
    // The hole opens over time; one second of steps lets it open almost fully before the picture
    // is taken.
    for (int i = 0; i < 60; ++i) game.updateTree(1.0 / 60);
    EXPECT_GT(tree->occlusion(), 0.99);
    // A tree pinned to the highest priority would pass the next check wherever the player stood,
    // so that value is ruled out first.
    EXPECT_LT(tree->priority(), INT32_MAX);
    EXPECT_GT(tree->priority(), player->priority()) << "the tree stands in front of the player";

    const QImage open = expectSameOnBothBackends(game, QStringLiteral("map_region_hole"));

    // Without the hole the tree hides the player again: the hole's centre shows something else.
    tree->updateOcclusion(1.0, nullptr);
    // No step runs between the two pictures, so player and camera stay where they were and the
    // tree's occlusion is what differs.
    ASSERT_EQ(tree->occlusion(), 0);
    QImage closed(open.size(), QImage::Format_ARGB32_Premultiplied);
    game2d::drawRaster(closed, [&](game2d::Canvas& c) { game.renderTree(c); }, kBackground);
    closed.save(world_test::screenshotPath(QStringLiteral("map_region_closed_raster")));
    // The test player is anchored at 0.85 of its height, so 0.35 of the height further up, 44.8 of
    // 128, is the middle of its box. The canvas and the image have the same size, so the result
    // serves as a pixel position.
    const QPoint centre =
        game.camera().localToGlobal(player->position() - QPointF(0, 0.35 * player->size().height())).toPoint();
    int changed = 0;
    // Samples 7 by 7 points, 4 pixels apart. At least 21 of the 49 must differ, which leaves room
    // for places where tree and player happen to match.
    for (int dy = -12; dy <= 12; dy += 4)
        for (int dx = -12; dx <= 12; dx += 4)
            changed += open.pixel(centre + QPoint(dx, dy)) != closed.pixel(centre + QPoint(dx, dy)) ? 1 : 0;
    EXPECT_GT(changed, 20) << "the see-through hole shows the player behind the tree";
}

TEST_F(WorldRenderTest, actorsFaceAllSixteenDirections) {
    game2d::Game game;
    // The canvas holds 4 by 4 cells of 128 pixels, and the camera looks at its middle, so world
    // coordinates and image pixels coincide and the cells can be cut out later.
    game.setCanvasSize(QSizeF(4 * 128, 4 * 128));
    game.camera().moveTo(QPointF(2 * 128, 2 * 128));
    ActorAnimationSet::Ptr sheet;
    bool loaded = false;
    // The coroutine gets its pointers as parameters and not as captures. Parameters are kept in
    // the coroutine's own frame, while captures would vanish with the temporary lambda at the end
    // of this statement, before the load is done.
    auto load = [](ActorAnimationSet::Ptr* out, bool* done) -> QCoro::Task<> {
        *out = co_await ActorAnimationSet::loadActor(QStringLiteral("male"));
        *done = true;
    }(&sheet, &loaded);
    ASSERT_TRUE(pumpUntil(game, [&] { return loaded; }));
    // A placeholder sheet would say nothing about the real facings, so the test stops here if the
    // load fell back to one.
    ASSERT_FALSE(sheet->isPlaceholder());
    for (int d = 0; d < kDirectionCount; ++d) {
        auto actor = std::make_unique<game2d::SpriteAnimationComponent>(sheet->getDir16(ActorState::walk, d));
        actor->setSize({128, 128});
        // Fills the grid row by row: facing 6 goes to column 2, row 1, at (256, 128).
        actor->setPosition(QPointF((d % 4) * 128, (d / 4) * 128));
        // Stopped animations keep all facings on a fixed frame, so the cells differ by direction
        // and not by walking phase.
        actor->playing = false;
        game.world().add(std::move(actor));
    }
    // Runs the tree once after the actors were added, without letting any time pass.
    game.updateTree(0);
    const QImage image = expectSameOnBothBackends(game, QStringLiteral("actors_16_facings"));
    // Every facing draws something, and no two facings draw the same picture.
    std::vector<QImage> cells;
    // Cuts the picture with the same column and row formula that placed the actors, so cell d
    // shows facing d.
    for (int d = 0; d < kDirectionCount; ++d) cells.push_back(image.copy((d % 4) * 128, (d / 4) * 128, 128, 128));
    for (int d = 0; d < kDirectionCount; ++d) {
        QImage blank(128, 128, QImage::Format_ARGB32_Premultiplied);
        blank.fill(kBackground);
        EXPECT_NE(cells[d], blank) << "facing " << d;
        // Starting at d + 1 compares each pair once, 120 pairs for 16 facings. Two equal cells
        // would mean that two directions share a picture.
        for (int e = d + 1; e < kDirectionCount; ++e) EXPECT_NE(cells[d], cells[e]) << d << " and " << e;
    }
}

}  // namespace
}  // namespace game
