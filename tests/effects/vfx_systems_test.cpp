// The combat particle system and the cinematic system in a world: mounting, readiness, refusals,
// the layers their renderers draw, ageing on long frames and the eased, fading, flickering items.
#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>

#include "game2d/game.h"
#include "world/render/vfx/cinematic_skill_vfx_renderer.h"
#include "world/render/vfx/cinematic_skill_vfx_system.h"
#include "world/render/vfx/combat_vfx_renderer.h"
#include "world/render/vfx/combat_vfx_system.h"

namespace {

using vfx::CinematicVfxLayer;
using vfx::VfxEmission;

std::shared_ptr<const vfx::VfxAtlas> particleAtlas() {
    QImage image(512, 768, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return std::make_shared<const vfx::VfxAtlas>(image);
}

std::shared_ptr<const vfx::CinematicSkillVfxAtlas> cinematicAtlas() {
    QImage image(1536, 1024, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return std::make_shared<const vfx::CinematicSkillVfxAtlas>(image);
}

// Equal start and end sizes hold the sprite at 20 for its whole life, so the culling limits in the
// tests don't depend on its age.
VfxEmission glow(double x = 100, double y = 100) {
    return {.sprite = "glow", .x = x, .y = y, .startSize = 20, .endSize = 20, .life = 1};
}

vfx::CinematicVfxEmission column(double life = 1) {
    return {.sprite = "thunder_column", .layer = CinematicVfxLayer::front, .x = 0, .y = 0, .startSize = 100,
            .endSize = 300, .life = life, .alpha = 1};
}

// Collects the direct children of type T in the order the parent holds them, which for the
// renderers is their drawing order. The pointers are borrowed and hold only until an update
// removes a child.
template <class T>
std::vector<T*> childrenOf(game2d::Component& parent) {
    std::vector<T*> out;
    for (const auto& c : parent.children())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

TEST(CombatVfxSystem, emitsOnlyWhileMountedWithItsAtlasAndRefusesUnknownSprites) {
    game2d::Game game;
    auto owned = std::make_unique<vfx::CombatVfxSystem>(particleAtlas());
    // The raw pointer is taken before ownership moves into the world, so the same system can be
    // tried unmounted and mounted.
    auto* system = owned.get();
    EXPECT_FALSE(system->emit(glow()));
    game.world().add(std::move(owned));
    // Mounting happens in the update, not in add. A step of zero is enough and ages nothing.
    game.updateTree(0);
    ASSERT_TRUE(system->isReady());
    EXPECT_FALSE(system->emit({.sprite = "sparkle"}));
    EXPECT_TRUE(system->emit(glow()));
    // No layer is asked for: the system derives it from the sprite, which puts a scorch on the
    // ground and a glow in the foreground.
    EXPECT_TRUE(system->emit({.sprite = "scorch", .life = 1}));
    game.updateTree(0);
    const auto renderers = childrenOf<vfx::CombatVfxRenderer>(game.world());
    ASSERT_EQ(renderers.size(), 2u);
    EXPECT_EQ(renderers[0]->layer(), vfx::VfxLayer::ground);  // drawn first: lowest priority
    // Slots follow the order of emission. The refused "sparkle" took none, so the glow is at 0 and
    // the scorch at 1.
    EXPECT_EQ(system->pool().particles()[1].layer, vfx::VfxLayer::ground);
    EXPECT_EQ(system->pool().particles()[0].layer, vfx::VfxLayer::foreground);

    // Removal takes the renderers along and empties the pool; a new mount starts empty.
    game.world().removeWhere([&](game2d::Component& c) { return &c == system; });
    // Two updates give both the system's removal and that of its renderers time to take effect.
    game.updateTree(0);
    game.updateTree(0);
    EXPECT_TRUE(childrenOf<vfx::CombatVfxRenderer>(game.world()).empty());
    auto* again = game.world().add(std::make_unique<vfx::CombatVfxSystem>(particleAtlas()));
    game.updateTree(0);
    EXPECT_EQ(again->pool().liveCount(), 0);
    EXPECT_TRUE(again->emit(glow()));
}

TEST(CombatVfxSystem, withoutAnAtlasItNeverBecomesReady) {
    game2d::Game game;
    auto* system = game.world().add(std::make_unique<vfx::CombatVfxSystem>(nullptr));
    game.updateTree(0);
    // Being mounted is not enough: without an atlas the system refuses each emission and adds no
    // renderers, so nothing tries to draw from a missing image.
    EXPECT_FALSE(system->isReady());
    EXPECT_FALSE(system->emit(glow()));
    EXPECT_TRUE(childrenOf<vfx::CombatVfxRenderer>(game.world()).empty());
}

TEST(CombatVfxRenderer, cullsByTheViewGrownBySizeSkipsInvisibleAndSplitsBlending) {
    auto pool = std::make_shared<vfx::CombatVfxPool>();
    const auto index = *vfx::VfxAtlas::spriteIndex("glow");
    // The view's left edge is 0 and the sprite's size 20, so the limit is -20: x = -15 is kept and
    // x = -25 is dropped.
    pool->emit(glow(-15, 50), index, vfx::VfxLayer::foreground);   // inside the view grown by 20
    pool->emit(glow(-25, 50), index, vfx::VfxLayer::foreground);   // outside it
    VfxEmission add = glow(50, 50);
    add.additive = true;
    pool->emit(add, index, vfx::VfxLayer::foreground);
    VfxEmission faint = glow(50, 50);
    // An alpha of 0.002 is too faint to see, so this particle must reach neither batch, although
    // it lies well inside the view.
    faint.baseAlpha = 0.002;
    pool->emit(faint, index, vfx::VfxLayer::foreground);
    pool->emit({.sprite = "ring_soft", .x = 50, .y = 40, .startSize = 64, .endSize = 64, .life = 1}, 0,
               vfx::VfxLayer::ground);
    vfx::CombatVfxRenderer foreground(particleAtlas()->image(), pool, vfx::VfxLayer::foreground);
    vfx::CombatVfxRenderer ground(particleAtlas()->image(), pool, vfx::VfxLayer::ground);
    // The batches are filled directly with a given view, so their contents can be read without
    // painting.
    foreground.fillBatches(QRectF(0, 0, 200, 200));
    ground.fillBatches(QRectF(0, 0, 200, 200));
    // One sprite is left of the three with normal blending: the one at -25 is outside and the
    // faint one is skipped. The additive one is counted in its own batch.
    EXPECT_EQ(foreground.normalBatch().size(), 1u);
    EXPECT_EQ(foreground.additiveBatch().size(), 1u);
    ASSERT_EQ(ground.normalBatch().size(), 1u);
    // The ground sprite's anchor lands at (x, 2y): the layer is then drawn at half height.
    const auto& t = ground.normalBatch().sprites()[0].transform;
    EXPECT_DOUBLE_EQ(t.tx + t.scos * 64 - t.ssin * 64, 50);
    EXPECT_DOUBLE_EQ(t.ty + t.ssin * 64 + t.scos * 64, 80);
    // A scale of 0.5 draws a 128 pixel cell at size 64. With no rotation its centre (64, 64) moves
    // by 32, so tx is 50 - 32 = 18 and ty is 2 * 40 - 32 = 48.
    EXPECT_DOUBLE_EQ(t.scos, 0.5);
}

// A PNG with an alpha channel decodes to straight (not premultiplied) ARGB: every batch of every layer
// must still draw from the atlas's one copy of its pixels rather than convert a copy of its own.
TEST(VfxAtlases, everyLayersBatchesShareTheAtlasPixels) {
    // Half transparent red makes the two formats differ in memory: straight ARGB stores red as
    // 255, premultiplied as 128. Reading the pixel back divides by alpha, so the colour comes out
    // the same.
    QImage decoded(64, 64, QImage::Format_ARGB32);
    decoded.fill(QColor(255, 0, 0, 128));
    const vfx::VfxAtlas particles(decoded);
    const vfx::CinematicSkillVfxAtlas cinematic(decoded);
    EXPECT_EQ(particles.image().pixelColor(1, 1), QColor(255, 0, 0, 128)) << "the pixels are the same colours";

    auto pool = std::make_shared<vfx::CombatVfxPool>();
    vfx::CombatVfxRenderer foreground(particles.image(), pool, vfx::VfxLayer::foreground);
    vfx::CombatVfxRenderer ground(particles.image(), pool, vfx::VfxLayer::ground);
    // QImage copies share one buffer until one of them is changed or converted, so equal addresses
    // prove that no batch made its own copy. constBits is needed here because bits would itself
    // detach the image.
    for (const game2d::SpriteBatch* batch : {&foreground.normalBatch(), &foreground.additiveBatch(),
                                             &ground.normalBatch(), &ground.additiveBatch()})
        EXPECT_EQ(batch->image().constBits(), particles.image().constBits());

    // An empty list will do, since the batch gets its image when the renderer is constructed.
    auto items = std::make_shared<const std::vector<vfx::CinematicVfxItem>>();
    for (const CinematicVfxLayer layer : {CinematicVfxLayer::ground, CinematicVfxLayer::back, CinematicVfxLayer::front}) {
        const vfx::CinematicSkillVfxRenderer renderer(cinematic, items, layer);
        EXPECT_EQ(renderer.batch().image().constBits(), cinematic.image().constBits());
    }
}

TEST(CinematicSkillVfxSystem, holdsAtMost24ItemsAndReusesAnEndedOne) {
    game2d::Game game;
    auto* system = game.world().add(std::make_unique<vfx::CinematicSkillVfxSystem>(cinematicAtlas()));
    EXPECT_FALSE(system->emit(column()));  // not mounted yet
    game.updateTree(0);
    ASSERT_TRUE(system->hasRenderers());
    EXPECT_FALSE(system->emit({.sprite = "fire_wall"}));
    // The first column lives for 0.01 s and the other 23 for 5 s, so the frame of 0.02 s below
    // ends exactly one of them.
    EXPECT_TRUE(system->emit(column(0.01)));
    for (int i = 1; i < 24; ++i) ASSERT_TRUE(system->emit(column(5)));
    EXPECT_FALSE(system->emit(column(5)));
    game.updateTree(0.02);  // the first item ends
    EXPECT_TRUE(system->emit(column(5)));
    // The size stays at 24 because the new item takes over the ended one's slot instead of being
    // appended.
    EXPECT_EQ(system->items().size(), 24u);
    EXPECT_EQ(system->liveCount(), 24);
}

TEST(CinematicSkillVfxSystem, agesByAtMostAFiftiethOfASecondAndNotAtAllOnEmptyFrames) {
    game2d::Game game;
    auto* system = game.world().add(std::make_unique<vfx::CinematicSkillVfxSystem>(cinematicAtlas()));
    game.updateTree(0);
    ASSERT_TRUE(system->emit(column(1)));
    // A full second would end this column, whose life is 1. The cap lets it age by only 0.05, so a
    // stall doesn't swallow a short effect.
    game.updateTree(1.0);
    EXPECT_DOUBLE_EQ(system->items()[0].age, 0.05);
    game.updateTree(0);
    // A negative step must be ignored as well, or items would grow younger.
    game.updateTree(-1);
    EXPECT_DOUBLE_EQ(system->items()[0].age, 0.05);
}

TEST(CinematicSkillVfxSystem, clampsTheLookValuesAndAnchorsEveryItemAtItsBottomCentre) {
    game2d::Game game;
    auto* system = game.world().add(std::make_unique<vfx::CinematicSkillVfxSystem>(cinematicAtlas()));
    game.updateTree(0);
    // Each value is out of range on purpose. The life of zero is raised to 0.001, which keeps the
    // item's progress, its age as a fraction of its life, defined.
    auto e = column(0);
    e.alpha = 2;
    e.fadeIn = -1;
    e.flicker = 3;
    ASSERT_TRUE(system->emit(e));
    const auto& item = system->items()[0];
    EXPECT_DOUBLE_EQ(item.life, 0.001);
    EXPECT_DOUBLE_EQ(item.alpha, 1);
    EXPECT_DOUBLE_EQ(item.fadeIn, 0);
    EXPECT_DOUBLE_EQ(item.flicker, 1);
    EXPECT_EQ(item.anchor, vfx::CinematicVfxAnchor::bottomCenter);
    // The phase is not part of the emission: the system picks it, within one full turn.
    EXPECT_GE(item.phase, 0);
    EXPECT_LT(item.phase, 2 * M_PI);
}

TEST(CinematicVfxItem, fadesInAndOutByFractionsOfItsLife) {
    vfx::CinematicVfxItem item;
    item.life = 1;
    item.alpha = 0.8;
    item.fadeIn = 0.12;
    item.fadeOut = 0.4;
    // With a life of 1 the age equals the progress. At 0.06 half of the 0.12 fade-in is done,
    // giving 0.8 * 0.5 = 0.4; at 0.8 half of the final 0.4 is left, which gives 0.4 again. At 0.5
    // neither fade applies.
    for (auto [p, expected] : {std::pair{0.06, 0.4}, {0.5, 0.8}, {0.8, 0.4}}) {
        item.age = p;
        EXPECT_NEAR(item.currentAlpha(), expected, 1e-12) << p;
    }
}

TEST(CinematicVfxItem, flickersByTheTwoWavesAloneAtFullDepthAndNotAtAllAtZero) {
    vfx::CinematicVfxItem item;
    item.life = 10;
    item.alpha = 1;
    item.flickerSpeed = 20;
    item.phase = 1.3;
    item.age = 0.7;
    const double t = item.age * item.flickerSpeed;
    // The waves add at most 0.25 + 0.17 to 0.58, so the value runs from 0.16 to 1. Their speeds
    // are not in a simple ratio, which keeps the flicker from looking like a plain pulse.
    const double w = std::clamp(0.58 + 0.25 * std::sin(t + 1.3) + 0.17 * std::sin(2.37 * t + 0.61 * 1.3), 0.0, 1.0);
    item.flicker = 1;
    EXPECT_NEAR(item.currentAlpha(), w, 1e-12);
    item.flicker = 0;
    EXPECT_DOUBLE_EQ(item.currentAlpha(), 1);
}

TEST(CinematicVfxItem, growsAlongTheEasedCurveSlowestAtBothEnds) {
    vfx::CinematicVfxItem item;
    item.life = 1;
    item.startSize = 100;
    item.endSize = 300;
    item.age = 0.5;
    EXPECT_DOUBLE_EQ(item.size(), 200);
    item.age = 0.05;
    const double early = item.size() - 100;
    item.age = 0.45;
    const double late = 200 - item.size();
    // Both spans last 0.05 of the life. Linear growth would add 10 in each, so the strict
    // comparison holds only for a curve that starts slowly.
    EXPECT_LT(early, late);
}

TEST(CinematicSkillVfxRenderer, drawsItsOwnLayerOnlyAndTwoEqualItemsJitterInStep) {
    auto items = std::make_shared<std::vector<vfx::CinematicVfxItem>>(3);
    for (auto& item : *items) {
        item.alive = true;
        item.x = 200;
        item.y = 200;
        item.life = 1;
        item.age = 0.3;
        // With equal sizes, ages and positions, jitter is the one thing that could set the first
        // two items apart.
        item.startSize = item.endSize = 100;
        item.jitterPx = 3;
        item.phase = 0.9;
        item.anchor = vfx::CinematicVfxAnchor::bottomCenter;
        item.layer = CinematicVfxLayer::back;
    }
    (*items)[2].layer = CinematicVfxLayer::front;
    vfx::CinematicSkillVfxRenderer back(*cinematicAtlas(), items, CinematicVfxLayer::back);
    back.fillBatch(QRectF(0, 0, 400, 400));
    ASSERT_EQ(back.batch().size(), 2u);
    // The jitter follows from the item's own values, such as phase and age, and not from a fresh
    // random number per draw. Items emitted with the same values therefore shake as one.
    EXPECT_DOUBLE_EQ(back.batch().sprites()[0].transform.tx, back.batch().sprites()[1].transform.tx);
    EXPECT_EQ(back.priority(), vfx::CinematicSkillVfxRenderer::kBackPriority);
}

}  // namespace
