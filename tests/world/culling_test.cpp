// The culled tile layer: which tiles a view takes in, that the batch is rebuilt only when that range
// changes, and the decor's see-through rule.
#include <gtest/gtest.h>

#include "game2d/game.h"
#include "tiled/tile_atlas_packer.h"
#include "tiled/tiled_map.h"
#include "world/render/culled_tiled_component.h"
#include "world/render/map_decor_component.h"
#include "world/render/pc_hp_bar_component.h"
#include "world/render/town_npc_component.h"

namespace game {
namespace {

/// An n x n isometric map of 64 x 32 tiles, every cell tile 1, with one invisible layer and one
/// tile whose image was not packed.
std::shared_ptr<const tiled::TiledMap> smallMap(int n = 40) {
    auto map = std::make_shared<tiled::TiledMap>();
    map->orientation = tiled::Orientation::Isometric;
    map->width = map->height = n;
    map->tileSize = QSize(64, 32);
    tiled::Tileset ground;
    // Gids 1 and 2 belong to this tileset, and the next one starts at 3.
    ground.firstGid = 1;
    ground.tileSize = QSize(64, 32);
    ground.columns = 2;
    ground.tileCount = 2;
    ground.image = tiled::TiledImage{QStringLiteral("ground.png"), QSize(128, 32)};
    tiled::Tileset loose;
    loose.firstGid = 3;
    loose.tileSize = QSize(64, 32);
    loose.columns = 1;
    loose.tileCount = 1;
    loose.image = tiled::TiledImage{QStringLiteral("unpacked.png"), QSize(64, 32)};
    map->tilesets = {ground, loose};
    tiled::Layer base;
    base.size = QSize(n, n);
    base.data.assign(std::size_t(n * n), 1);
    base.data.set(0, 3);  // its image has no place in the atlas
    // A full copy of the base: were it not skipped, the batch would hold about twice the tiles.
    tiled::Layer hidden = base;
    hidden.visible = false;
    tiled::Layer group;
    group.kind = tiled::Layer::Kind::Group;
    tiled::Layer top = base;
    top.data.assign(std::size_t(n * n), 0);
    // Index n + 1 is column 1 of row 1. The flip flag shares the number with tile id 2, so a
    // lookup must strip it first.
    top.data.set(std::size_t(n + 1), 2 | tiled::gid::kFlipHorizontal);
    group.layers = {top};
    map->layers = {base, hidden, group};
    return map;
}

std::shared_ptr<const tiled::TileAtlas> atlasFor() {
    auto atlas = std::make_shared<tiled::TileAtlas>();
    atlas->image = QImage(128, 32, QImage::Format_ARGB32_Premultiplied);
    atlas->image.fill(Qt::green);
    // Only the ground image has an offset, which is what leaves gid 3 without a place in the
    // atlas.
    atlas->offsets.insert(QStringLiteral("ground.png"), QPoint(0, 0));
    return atlas;
}

// Holds one 40 x 40 map whose box spans -1280 to 1280 across and -640 to 640 down. gtest builds a
// new fixture for each test, so the rebuild count starts at 0.
class CullingTest : public ::testing::Test {
protected:
    // Placed as the world places it: the grid's centre on the origin.
    CulledTiledComponent map{atlasFor(), QSizeF(64, 32), smallMap(), QPointF(-64 * 40 / 2.0, -32 * 40 / 2.0)};
};

// The range gives first and last index on two axes, both inclusive: 0 to 39 is the whole map.
struct RangeCase {
    const char* name;
    QRectF view;
    TileRange range;
};
class CullingRangeTable : public CullingTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(CullingRangeTable, clampsTheRangeToTheMap) { EXPECT_EQ(map.rangeFor(GetParam().view), GetParam().range); }

INSTANTIATE_TEST_SUITE_P(
    Views, CullingRangeTable,
    ::testing::Values(RangeCase{"everything", QRectF(-1e5, -1e5, 2e5, 2e5), TileRange{0, 39, 0, 39}},
                      // The window reaches 1280 px above the view and 384 px below it.
                      RangeCase{"small_view_at_the_centre", QRectF(-10, -10, 20, 20), TileRange{0, 36, 0, 36}},
                      RangeCase{"view_over_the_top_corner", QRectF(-50, -700, 100, 60), TileRange{0, 17, 0, 17}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CullingTest, viewsBesideOrBelowTheMapTakeInNothing) {
    EXPECT_TRUE(map.rangeFor(QRectF(-3000, -100, 200, 200)).isEmpty());
    // Even reaching 1280 px up, a view starting at 5000 stops at 3720, far below the map's lower
    // edge at 640.
    EXPECT_TRUE(map.rangeFor(QRectF(-100, 5000, 200, 100)).isEmpty());
}

TEST_F(CullingTest, theBatchIsRebuiltOnlyWhenTheRangeChanges) {
    game2d::Game game;  // the world's camera decides the view
    QRectF view(-2000, -800, 640, 360);
    const QRectF everything(-1e5, -1e5, 2e5, 2e5);
    // True reports a rebuild; a reused or emptied batch reports false.
    ASSERT_TRUE(map.prepareBatch(everything));
    EXPECT_EQ(map.rebuildCount(), 1);
    // 40 x 40 tiles of the base layer less the unpacked one, plus the flipped tile of the group.
    EXPECT_EQ(map.batchSize(), 40u * 40u - 1u + 1u);
    EXPECT_FALSE(map.prepareBatch(everything.translated(3, 2)));
    EXPECT_EQ(map.rebuildCount(), 1) << "panning inside the same range reuses the batch";

    map.prepareBatch(view);
    const int afterMove = map.rebuildCount();
    const TileRange range = map.batchRange();
    EXPECT_EQ(afterMove, 2);
    // Small moves that keep the range keep the batch; the first move that changes it rebuilds once.
    int rebuilds = 0;
    TileRange previous = range;
    for (int dx = 1; dx <= 200; ++dx) {
        view.translate(1, 0);
        const TileRange next = map.rangeFor(view);
        const bool rebuilt = map.prepareBatch(view);
        EXPECT_EQ(rebuilt, next != previous) << "step " << dx;
        EXPECT_EQ(map.batchRange(), next);
        rebuilds += rebuilt ? 1 : 0;
        previous = next;
    }
    EXPECT_GE(rebuilds, 1);
    // 200 / 32 is integer division, so the limit is 6 + 2 = 8 rebuilds over 200 steps.
    EXPECT_LE(rebuilds, 200 / 32 + 2) << "one rebuild per column of tiles crossed, not per frame";
}

TEST_F(CullingTest, aViewFarOutsideTheMapClearsTheBatchAndComingBackRebuildsIt) {
    ASSERT_TRUE(map.prepareBatch(QRectF(-320, -180, 640, 360)));
    const QRectF away(50000, 50000, 640, 360);
    EXPECT_TRUE(map.rangeFor(away).isEmpty());
    // The batch is emptied, but that does not count as a rebuild. Being marked unbuilt matters:
    // the view below is the very one used first, and it has to build again.
    EXPECT_FALSE(map.prepareBatch(away));
    EXPECT_EQ(map.batchSize(), 0u);
    EXPECT_FALSE(map.batchBuilt());
    EXPECT_TRUE(map.prepareBatch(QRectF(-320, -180, 640, 360)));
    EXPECT_GT(map.batchSize(), 0u);
}

TEST(DecorOcclusionTest, opensOnlyForAPlayerBehindTheGroundLineInsideTheBox) {
    // The position is the bottom centre, so the box runs from (-50, -200) to (50, 0) and the
    // ground line is y = 0. Object id 7 goes into the tie-break as 10007.
    MapDecorComponent tree(game2d::Sprite(), QPointF(0, 0), QSizeF(100, 200), 7);
    EXPECT_EQ(tree.depthTieBreak(), 10007);
    EXPECT_EQ(tree.staticRect(), QRectF(-50, -200, 100, 200));
    game2d::PositionComponent player;
    player.setSize({128, 128});
    // Anchored at 85% of its height, the player has 0.15 * 128 = 19.2 px below its position; its
    // ground line is the position plus that, so -30 gives -10.8.
    player.setAnchor({0.5, 0.85});

    player.setPosition({10, -30});  // ground line at -10.8: behind the tree, inside its box
    // Sixty small steps add up to the one-second curve, 1 - e^-9, so the result does not depend on
    // the frame rate.
    for (int i = 0; i < 60; ++i) tree.updateOcclusion(1.0 / 60, &player);
    EXPECT_NEAR(tree.occlusion(), 1 - std::exp(-9.0), 1e-9);

    player.setPosition({10, 5});  // ground line at 24.2: in front of the tree, boxes still overlap
    tree.updateOcclusion(10, &player);
    EXPECT_NEAR(tree.occlusion(), 0, 1e-9);
    // The exact comparison with 0 here, against the tolerance above, requires the tail of the fade
    // to end at zero and not just shrink.
    for (int i = 0; i < 60; ++i) tree.updateOcclusion(1.0 / 60, &player);
    EXPECT_EQ(tree.occlusion(), 0) << "a player in front never makes it see-through";

    // The player's box spans 136 to 264 across, clear of the tree's right edge at 50.
    player.setPosition({200, -30});  // behind the line but beside the box
    tree.updateOcclusion(1, &player);
    EXPECT_EQ(tree.occlusion(), 0);
    player.setPosition({10, -30});
    tree.updateOcclusion(1, &player);
    tree.updateOcclusion(1, nullptr);
    EXPECT_EQ(tree.occlusion(), 0) << "without a player nothing is see-through";
}

TEST(StrictOverlapTest, touchingEdgesDoNotOverlap) {
    const QRectF view(0, 0, 100, 100);
    EXPECT_FALSE(overlapsStrictly(view, QRectF(100, 0, 10, 10)));
    EXPECT_FALSE(overlapsStrictly(view, QRectF(0, -10, 10, 10)));
    EXPECT_TRUE(overlapsStrictly(view, QRectF(99.9, 0, 10, 10)));
}

struct HpCase {
    int hp, maxHp;
    bool shown;
    double width;
    QRgb colour;
};
class HpBarTable : public ::testing::TestWithParam<HpCase> {};
TEST_P(HpBarTable, showsTheShareLeftInItsColour) {
    const HpCase& c = GetParam();
    PcHpBarComponent bar({42, -14});
    bar.setRatio(c.hp, c.maxHp);
    EXPECT_EQ(bar.backgroundColor().alpha() > 0, c.shown);
    // A hidden bar has no width or colour to check.
    if (!c.shown) return;
    EXPECT_NEAR(bar.fillWidth(), c.width, 1e-9);
    EXPECT_EQ(bar.fillColor().rgba(), c.colour);
    EXPECT_EQ(bar.borderColor(), QColor(Qt::white));
}
// The full width is 44 px: 50 of 200 gives 11 and is still red, 51 gives 11.22 and has left red,
// and 101, just over half, is green. 250 of 200 is cut to the full 44, and a maximum of 0 hides
// the bar.
INSTANTIATE_TEST_SUITE_P(Ratios, HpBarTable,
                         ::testing::Values(HpCase{50, 200, true, 11, 0xFFCC2222}, HpCase{51, 200, true, 11.22, 0xFFD8B400},
                                           HpCase{101, 200, true, 22.22, 0xFF1FB81F}, HpCase{0, 200, false, 0, 0},
                                           HpCase{10, 0, false, 0, 0}, HpCase{250, 200, true, 44, 0xFF1FB81F}));

TEST(HpBarTest, comesBackAfterBeingHidden) {
    PcHpBarComponent bar({42, -14});
    // Hiding must not be lasting: the next positive ratio has to restore the background that was
    // made transparent.
    bar.setRatio(0, 200);
    bar.setRatio(200, 200);
    EXPECT_EQ(bar.backgroundColor().rgba(), 0xEE050505u);
    EXPECT_EQ(bar.fillWidth(), 44);
}

TEST(TownNpcTest, followsItsSampleWithFacingInEightDirections) {
    auto set = std::make_shared<NpcAnimationSet>();
    QImage frame(4, 4, QImage::Format_ARGB32_Premultiplied);
    for (auto& row : set->animations)
        for (auto& slot : row) slot = game2d::SpriteAnimation::fromFrames({game2d::Sprite(frame)}, 0.14, true);
    std::optional<zone::NpcSnap> sample;
    game2d::Game game;
    // The callback reads the local sample by reference, so assigning to it changes what the next
    // update sees.
    auto* npc = game.world().add(std::make_unique<TownNpcComponent>(5, 2, set, QStringLiteral("Mina"),
                                                                    [&](int id) {
                                                                        EXPECT_EQ(id, 5);
                                                                        return sample;
                                                                    }));
    game.updateTree(0);
    EXPECT_EQ(npc->size(), QSizeF(172.8, 172.8));
    EXPECT_EQ(npc->shownFacing(), 2);
    EXPECT_EQ(npc->shownState(), NpcState::idle);

    sample = zone::NpcSnap{QPointF(100, 0), QPointF(), NpcState::wave, 13, 2};
    game.updateTree(1.0 / 60);
    // World (100, 0) projects to x = 100 - 0 and y = (100 + 0) / 2 = 50.
    EXPECT_EQ(npc->position(), QPointF(100, 50));
    EXPECT_EQ(npc->shownFacing(), 5) << "facing 13 shows facing 5";
    EXPECT_EQ(npc->shownState(), NpcState::wave);
    EXPECT_EQ(npc->priority(), depthPriority(50 + 172.8 * 0.15, 5));

    sample.reset();
    game.updateTree(1.0 / 60);
    EXPECT_EQ(npc->position(), QPointF(100, 50)) << "without a sample it stays where it is";
}

}  // namespace
}  // namespace game
