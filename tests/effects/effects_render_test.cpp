// The effect atlases as generated, and every skill recipe drawn through the real particle and
// cinematic systems at three moments, on the raster and the OpenGL backends, compared pixel by
// pixel; the OpenGL backend's draw calls per layer are counted. Screenshots of every drawing go
// to the build tree. OpenGL needs an X display (VIRNAK_TEST_DISPLAY); without one the tests fail
// under CI=true and are skipped elsewhere.
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <cstdlib>

#include "game2d/canvas.h"
#include "game2d/game.h"
#include "game2d/gl_offscreen_target.h"
#include "support/pixel_difference.h"
#include "support/required_service.h"
#include "support/test_display.h"
#include "world/render/vfx/cinematic_skill_vfx_renderer.h"
#include "world/render/vfx/cinematic_skill_vfx_system.h"
#include "world/render/vfx/combat_vfx_renderer.h"
#include "world/render/vfx/combat_vfx_system.h"
#include "world/render/vfx/skill_vfx_director.h"

namespace {

using testing_support::comparePixels;
using testing_support::kUsesDisplay;
using testing_support::PixelDifference;


// Guards the drawing of skill effects at three levels: the atlas images, the look of the recipes
// in kShots on two backends, and the number of OpenGL draw calls. EffectsWorld joins both effect
// systems and a director to one game through WorldHost; a played event makes the director emit
// into those systems, runTo() moves them on in small steps, and renderTree() draws the state they
// have reached. The atlases must be loaded before an EffectsWorld is built, because it takes them
// from the process-wide caches; EffectsRender does this in SetUp().
const QString kAssetDir = QStringLiteral(VIRNAK_ASSET_DIR);
const QString kShotDir = QStringLiteral(VIRNAK_EFFECTS_SCREENSHOT_DIR);
constexpr QSize kView(480, 360);
const QColor kGround(34, 46, 40);

/// Runs a coroutine to its end on the event loop.
template <class T>
T await(QCoro::Task<T> task) {
    // Blocks the caller but keeps the event loop turning, so a load that finishes through events
    // can complete here.
    return QCoro::waitFor(std::move(task));
}

// Looks at every second pixel of every second row and stops at the first that is not fully clear,
// so one stray pixel between the samples can go unseen. QRect::bottom() and right() are the last
// pixels inside the rectangle, hence the inclusive bounds.
bool cellHasInk(const QImage& image, const QRect& cell) {
    for (int y = cell.top(); y <= cell.bottom(); y += 2)
        for (int x = cell.left(); x <= cell.right(); x += 2)
            if (qAlpha(image.pixel(x, y)) > 0) return true;
    return false;
}

TEST(EffectAtlases, theGeneratedImagesHoldEverySpriteInItsCell) {
    // An atlas cached by an earlier test in the process would be returned without a look at the
    // asset directory.
    vfx::VfxAtlas::clearCache();
    auto particles = await(vfx::VfxAtlas::load(kAssetDir));
    ASSERT_TRUE(particles) << "missing " << vfx::VfxAtlas::kAssetKey;
    ASSERT_EQ(particles->image().size(), QSize(512, 768));
    for (int i = 0; i < vfx::VfxAtlas::kSpriteCount; ++i)
        EXPECT_TRUE(cellHasInk(particles->image(), vfx::VfxAtlas::cellRect(i).toRect())) << "particle sprite " << i;
    // The sheet is 512 pixels wide, so four cells of 128 fit in a row: index 23 is row 5, column
    // 3, which starts at x 384 and y 640.
    EXPECT_EQ(vfx::VfxAtlas::cellRect(23), QRectF(384, 640, 128, 128));
    EXPECT_EQ(await(vfx::VfxAtlas::load(QStringLiteral("/nowhere"))), particles);  // cached for the process

    // Cleared again so that the failing load comes first: with a filled cache the wrong directory
    // would go unnoticed, as it does for the particle atlas above.
    vfx::CinematicSkillVfxAtlas::clearCache();
    EXPECT_FALSE(await(vfx::CinematicSkillVfxAtlas::load(QStringLiteral("/nowhere"))));  // nothing cached on failure
    auto cinematic = await(vfx::CinematicSkillVfxAtlas::load(kAssetDir));
    ASSERT_TRUE(cinematic) << "missing " << vfx::CinematicSkillVfxAtlas::kAssetKey;
    // Each cell as drawn in the file is kept as the rectangle that holds its sprite: every pixel of
    // the cell is found there at its place, and the cell is clear around it.
    const QImage cells =
        QImage(kAssetDir + QLatin1Char('/') + QLatin1String(vfx::CinematicSkillVfxAtlas::kAssetKey))
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(cells.size(), QSize(1536, 1024));
    EXPECT_LT(cinematic->image().sizeInBytes(), cells.sizeInBytes() / 2) << "only the sprites are kept";
    // Sheet positions of the 512-pixel cells, three to a row. The loop below indexes this table by
    // sprite, so it needs an entry for each one up to kSpriteCount.
    const QPoint origins[] = {{0, 0}, {512, 0}, {1024, 0}, {0, 512}, {512, 512}};
    for (int i = 0; i < vfx::CinematicSkillVfxAtlas::kSpriteCount; ++i) {
        const QRect cell = vfx::CinematicSkillVfxAtlas::cellRect(i).toRect();
        EXPECT_EQ(cell.topLeft(), origins[i]);
        // A place has two parts: source is the sprite's rectangle in the packed image, and inCell
        // is the offset of that rectangle within the original cell.
        const auto& place = cinematic->places()[std::size_t(i)];
        ASSERT_FALSE(place.source.isEmpty()) << "cinematic sprite " << i;
        EXPECT_TRUE(cellHasInk(cinematic->image(), place.source.toRect())) << "cinematic sprite " << i;
        const QPoint kept = place.source.toRect().topLeft();
        // The kept rectangle moved back to sheet coordinates. With a cell at (512, 0) and an
        // inCell offset of (20, 30) it starts at (532, 30).
        const QRect inCell(cell.topLeft() + place.inCell.toPoint(), place.source.size().toSize());
        // Two separate faults are counted: pixels that changed on the way into the packed image,
        // and pixels with ink that the kept rectangle left out.
        int differing = 0, outside = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QRgb drawn = cells.pixel(x, y);
                // Inside the rectangle, a sheet pixel is looked up at the same distance from the
                // packed corner. If the rectangle starts at (532, 30) and is kept at (4, 6), sheet
                // pixel (540, 35) is compared with packed pixel (12, 11).
                if (!inCell.contains(x, y))
                    outside += qAlpha(drawn) > 0 ? 1 : 0;
                else if (cinematic->image().pixel(kept + QPoint(x, y) - inCell.topLeft()) != drawn)
                    ++differing;
            }
        EXPECT_EQ(differing, 0) << "cinematic sprite " << i;
        EXPECT_EQ(outside, 0) << "cinematic sprite " << i;
    }
}

/// The director's host over the real systems of a game, with the game's camera as the view.
class WorldHost : public vfx::SkillVfxHost {
public:
    // These three pointers own nothing. EffectsWorld sets them before it creates the director, and
    // what they point to belongs to the EffectsWorld.
    game2d::Game* game = nullptr;
    vfx::CombatVfxSystem* particles = nullptr;
    vfx::CinematicSkillVfxSystem* cinematic = nullptr;
    std::map<long long, vfx::CasterPose> poses;

    vfx::CombatVfxEmitter* combatVfx() override { return particles; }
    vfx::CinematicVfxEmitter* cinematicVfx() override { return cinematic; }
    bool lowSpec() const override { return false; }
    std::optional<vfx::CasterPose> casterPose(long long casterId) const override {
        auto it = poses.find(casterId);
        // An unknown caster gives no pose, so a test that wants one must fill poses under the same
        // id that its event carries.
        return it == poses.end() ? std::nullopt : std::optional(it->second);
    }
    QRectF visibleWorldRect() const override { return game->camera().visibleWorldRect(); }
    void triggerCameraShake(double, double) override {}
};

/// A world with both effect systems and a seeded director, looking at (0, 0).
struct EffectsWorld {
    explicit EffectsWorld(QSize view = kView) {
        game.setCanvasSize(view);
        game.camera().moveTo(QPointF(0, -40));
        host.game = &game;
        // cached() loads nothing itself, so both atlases have to be in their caches by now.
        host.particles = game.world().add(std::make_unique<vfx::CombatVfxSystem>(vfx::VfxAtlas::cached()));
        host.cinematic =
            game.world().add(std::make_unique<vfx::CinematicSkillVfxSystem>(vfx::CinematicSkillVfxAtlas::cached()));
        director = game.world().add(std::make_unique<vfx::SkillVfxDirector>(host, 11));
        // Zero-length updates take the new components through the tree while now stays at 0, so
        // the moments count from a world that has not aged.
        game.updateTree(0);
        game.updateTree(0);
    }
    // Steps of at most 1/60 s, the last one shortened to land on t: reaching 0.05 takes three
    // steps. A t that is not ahead of now does nothing, so moments have to be asked for in rising
    // order.
    void runTo(double t) {
        // The slack absorbs rounding in the summed steps, which could otherwise add one more
        // update of almost no length.
        while (now + 1e-9 < t) {
            const double dt = std::min(1.0 / 60, t - now);
            game.updateTree(dt);
            now += dt;
        }
    }
    // Declared before game and therefore destroyed after it: the director in the game's world
    // works through this host. The host also points back at the game member, so a copied or moved
    // EffectsWorld would refer to the wrong game.
    WorldHost host;
    game2d::Game game;
    vfx::SkillVfxDirector* director = nullptr;
    double now = 0;
};


// Samples one pixel in four, so the result is about a quarter of the changed area. QColor::rgb()
// reports an opaque value, which leaves alpha out of the comparison.
int changedPixels(const QImage& image, QColor background) {
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixelColor(x, y).rgb() != background.rgb()) ++n;
    return n;
}

class EffectsRender : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use gl_ and the
    // cached atlases without checking them again.
    void SetUp() override {
        VIRNAK_REQUIRE_SERVICE(kUsesDisplay, "VIRNAK_TEST_DISPLAY is not set: no OpenGL to compare with");
        ASSERT_TRUE(await(vfx::VfxAtlas::load(kAssetDir)));
        ASSERT_TRUE(await(vfx::CinematicSkillVfxAtlas::load(kAssetDir)));
        gl_ = game2d::GlOffscreenTarget::create(kView);
        ASSERT_TRUE(gl_) << "no OpenGL context on this display";
        QDir().mkpath(kShotDir);
    }

    std::unique_ptr<game2d::GlOffscreenTarget> gl_;
};

// The moments are seconds since the recipe was played. They must rise, because one world is run on
// from each to the next.
struct RecipeShot {
    const char* name;
    const char* skill;
    double moments[3];
};

const RecipeShot kShots[] = {
    {"generic", "skill_party_haste", {0.05, 0.15, 0.3}},
    {"scatter_burst", "skill_scatter_burst", {0.05, 0.2, 0.45}},
    {"flame_vortex", "skill_flame_vortex", {0.15, 0.6, 1.4}},
    {"overcurrent_field", "skill_overcurrent_field", {0.05, 0.2, 0.45}},
    {"plasma_shot", "skill_plasma_shot", {0.03, 0.12, 0.25}},
    {"homing_missile", "skill_homing_missile", {0.3, 1.05, 1.4}},
    {"orbital_strike", "skill_orbital_strike", {0.5, 1.05, 1.3}},
    {"energy_shield", "skill_energy_shield", {0.1, 0.5, 1.0}},
    {"signal_jammer", "skill_signal_jammer", {0.1, 0.8, 3.0}},
    {"data_glitch", "skill_data_glitch", {0.05, 0.5, 3.0}},
    {"hijack_drone", "skill_hijack_drone", {0.1, 1.0, 3.0}},
    {"party_heal", "skill_party_heal", {0.1, 0.4, 0.8}},
    {"party_attack", "skill_party_attack", {0.05, 0.15, 0.35}},
    {"party_crit", "skill_party_crit", {0.05, 0.2, 0.4}},
    {"party_defense", "skill_party_defense", {0.1, 0.4, 0.9}},
};

TEST_F(EffectsRender, everyRecipeLooksTheSameOnBothBackendsAtThreeMoments) {
    for (const RecipeShot& shot : kShots) {
        SCOPED_TRACE(shot.name);
        EffectsWorld world;
        // The key matches the casterId of the event below; without it the host would report no
        // pose for this caster.
        world.host.poses[1] = {QPointF(0, 0), 2};
        zone::SkillFxEvent event;
        event.casterId = 1;
        event.skillId = QString::fromLatin1(shot.skill);
        ASSERT_TRUE(world.director->play(event, 90, 200, 255, 1, QPointF(0, 0), 5, 1));
        // One sheet per recipe to look at: the three moments left to right, raster above, OpenGL below.
        QImage sheet(kView.width() * 3, kView.height() * 2, QImage::Format_ARGB32_Premultiplied);
        QPainter sheetPainter(&sheet);
        for (int m = 0; m < 3; ++m) {
            world.runTo(shot.moments[m]);
            // Renders without updating, so both backends draw exactly the same state of the same
            // world.
            auto scene = [&](game2d::Canvas& c) { world.game.renderTree(c); };
            QImage raster(kView, QImage::Format_ARGB32_Premultiplied);
            game2d::drawRaster(raster, scene, kGround);
            gl_->draw(scene, kGround);
            const QImage gpu = gl_->grab();
            const QString stem = QStringLiteral("%1/%2_%3").arg(kShotDir, QLatin1String(shot.name)).arg(m + 1);
            raster.save(stem + QStringLiteral("_raster.png"));
            gpu.save(stem + QStringLiteral("_opengl.png"));
            sheetPainter.drawImage(QPoint(m * kView.width(), 0), raster);
            sheetPainter.drawImage(QPoint(m * kView.width(), kView.height()), gpu);
            // The count is in samples, so more than 20 means roughly 80 changed pixels. Without
            // this check two equally empty pictures would pass the comparison below.
            EXPECT_GT(changedPixels(raster, kGround), 20) << "moment " << m + 1 << ": nothing drawn";
            const PixelDifference d = comparePixels(raster, gpu, 24);
            // Two limits work together: this one allows a small share of pixels to differ
            // strongly, as edges may, while the mean below catches a slight difference spread over
            // the whole picture.
            EXPECT_LE(d.overTolerance, 0.03) << "moment " << m + 1 << " worst " << d.worst << " mean " << d.meanAbs;
            EXPECT_LT(d.meanAbs, 2.0) << "moment " << m + 1;
        }
        sheetPainter.end();
        sheet.save(QStringLiteral("%1/sheet_%2.png").arg(kShotDir, QLatin1String(shot.name)));
    }
}

/// Draws one renderer alone on OpenGL and gives the draw calls it took.
int drawCallsOf(game2d::GlOffscreenTarget& gl, game2d::Component& renderer) {
    // The counter tells about the last frame drawn, so it has to be read before anything else is
    // drawn on this target.
    gl.draw([&](game2d::Canvas& c) { renderer.renderTree(c); }, kGround);
    return gl.batchDrawer().lastFrameDrawCalls();
}

TEST_F(EffectsRender, eachParticleLayerTakesAtMostTwoDrawCallsAndEachCinematicLayerOne) {
    EffectsWorld world;
    auto* particles = world.host.particles;
    // 1300 particles over both layers, both blendings and many sprites, plus large sprites on every layer.
    const char* sprites[] = {"ring_soft", "glow", "scorch", "streak", "flame_patch", "fire", "ring_sharp", "bolt"};
    // Fills the pool to its last place. Sprites repeat every 8 and blending every 3 particles, and
    // as these share no factor, every sprite occurs with both blendings within 24 particles.
    // Positions form rows of 40: particle 41 lies at x -209, y -151.
    for (int i = 0; i < vfx::CombatVfxPool::kCapacity; ++i)
        ASSERT_TRUE(particles->emit({.sprite = sprites[i % 8], .x = (i % 40) * 11.0 - 220, .y = (i / 40) * 9.0 - 160,
                                     .r = 255, .g = 120 + i % 100, .b = 60, .startSize = 30, .endSize = 10, .life = 5,
                                     .additive = i % 3 == 0}));
    // No time has passed since the loop, so no particle has expired and the full pool must refuse
    // one more.
    EXPECT_FALSE(particles->emit({.sprite = "glow", .life = 1}));
    for (auto layer : {vfx::CinematicVfxLayer::ground, vfx::CinematicVfxLayer::back, vfx::CinematicVfxLayer::front})
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(world.host.cinematic->emit({.sprite = "signal_helix", .layer = layer, .x = i * 90.0 - 90, .y = 60,
                                                    .startSize = 200, .endSize = 200, .life = 5, .alpha = 0.8}));
    // Well within the life of 5 s given to everything above, so the renderers still have the full
    // load to draw.
    world.runTo(0.5);
    int combatLayers = 0, cinematicLayers = 0, total = 0;
    for (const auto& child : world.game.world().children()) {
        if (dynamic_cast<vfx::CombatVfxRenderer*>(child.get())) {
            const int calls = drawCallsOf(*gl_, *child);
            // Exactly two, although the test's name says at most: a layer that fell to one call
            // would fail as well.
            EXPECT_EQ(calls, 2);
            total += calls;
            ++combatLayers;
        } else if (dynamic_cast<vfx::CinematicSkillVfxRenderer*>(child.get())) {
            const int calls = drawCallsOf(*gl_, *child);
            EXPECT_EQ(calls, 1);
            total += calls;
            ++cinematicLayers;
        }
    }
    // The loop passes over children of other types, so without these counts a renderer that was
    // absent would also go unchecked. Two layers at two calls and three at one make a total of 7.
    EXPECT_EQ(combatLayers, 2);
    EXPECT_EQ(cinematicLayers, 3);
    // The whole scene in one frame takes no more than the layers alone.
    gl_->draw([&](game2d::Canvas& c) { world.game.renderTree(c); }, kGround);
    EXPECT_EQ(gl_->batchDrawer().lastFrameDrawCalls(), total);
    gl_->grab().save(kShotDir + QStringLiteral("/full_pool_opengl.png"));
}

}  // namespace
