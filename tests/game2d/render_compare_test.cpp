// The OpenGL and raster backends draw the same small scenes to the same pixels, within a tolerance.
// OpenGL needs a real X display (VIRNAK_TEST_DISPLAY); without one these tests are skipped (and fail
// under CI=true).
#include <gtest/gtest.h>

#include <QLinearGradient>
#include <QOpenGLWidget>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "base/manual_clock.h"
#include "game2d/canvas.h"
#include "game2d/game.h"
#include "game2d/gl_offscreen_target.h"
#include "game2d/sprite_batch.h"
#include "game2d/sprite_component.h"
#include "game2d/text_component.h"
#include "game2d/view/game_view.h"
#include "support/pixel_difference.h"
#include "support/required_service.h"
#include "support/test_display.h"

namespace {

using testing_support::comparePixels;
using testing_support::kUsesDisplay;
using testing_support::PixelDifference;


// Both backends draw at this size, 6144 pixels in all, and the scenes' coordinates are chosen for
// it. A permitted share of 0.01 is therefore about 61 pixels, and 0.06 about 368.
constexpr QSize kSize(96, 64);
const QColor kBackground(40, 60, 90);

/// A 32 x 32 texture: four coloured quadrants, the bottom-right one half transparent.
QImage texture() {
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the half transparent quadrant is blended over
    // what is there, so the image must be cleared first.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(0, 0, 16, 16, QColor(255, 255, 255));
    p.fillRect(16, 0, 16, 16, QColor(255, 80, 0));
    p.fillRect(0, 16, 16, 16, QColor(0, 160, 255));
    // Over clear pixels this is stored premultiplied as (0, 128, 0, 128), which gives each scene
    // using the texture a translucent part to blend.
    p.fillRect(16, 16, 16, 16, QColor(0, 255, 0, 128));
    return img;
}


// Each test gets a fresh offscreen OpenGL target. When SetUp skips or fails fatally, googletest
// does not run the test body, so the tests and expectSame use gl_ without checking it for null.
class RenderCompare : public ::testing::Test {
protected:
    void SetUp() override {
        VIRNAK_REQUIRE_SERVICE(kUsesDisplay, "VIRNAK_TEST_DISPLAY is not set: no OpenGL to compare with");
        gl_ = game2d::GlOffscreenTarget::create(kSize);
        VIRNAK_REQUIRE_SERVICE(gl_ != nullptr, "no OpenGL context on this display");
    }

    /// Draws the scene with both backends and checks them against each other.
    void expectSame(const std::function<void(game2d::Canvas&)>& scene, int tolerance = 6, double maxOver = 0.01) {
        // The scene runs twice, once for each backend, so it must draw the same thing on every
        // call and not use up or change what it captures.
        QImage raster(kSize, QImage::Format_ARGB32_Premultiplied);
        game2d::drawRaster(raster, scene, kBackground);
        gl_->draw(scene, kBackground);
        const QImage gpu = gl_->grab();
        // A fatal failure here leaves only this helper, not the calling test.
        ASSERT_EQ(gpu.size(), raster.size());
        // Two limits work together. The share over tolerance allows a few pixels to be far off, as
        // at edges, while the mean catches a small error spread everywhere: a frame 5 off in every
        // channel passes a tolerance of 6 with no pixel over it, but its mean of 5 fails the limit
        // of 1.5.
        const PixelDifference d = comparePixels(raster, gpu, tolerance);
        EXPECT_LE(d.overTolerance, maxOver) << "worst " << d.worst << " mean " << d.meanAbs;
        EXPECT_LT(d.meanAbs, 1.5) << "worst " << d.worst;
        // HasFailure covers the whole test so far, not just this comparison. The pictures go to
        // the working directory under the test's name, so a second failing call in one test would
        // overwrite the first one's.
        if (HasFailure()) {
            raster.save(QString("render_%1_raster.png").arg(::testing::UnitTest::GetInstance()->current_test_info()->name()));
            gpu.save(QString("render_%1_gl.png").arg(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        }
    }

    std::unique_ptr<game2d::GlOffscreenTarget> gl_;
};

TEST_F(RenderCompare, tintedSpritesWithAlpha) {
    game2d::SpriteBatch batch(texture());
    batch.add(QRectF(0, 0, 32, 32), game2d::SpriteTransform::make(1, 0, {0, 0}, {4, 4}));
    batch.add(QRectF(0, 0, 32, 32), game2d::SpriteTransform::make(1, 0, {0, 0}, {40, 4}), QColor(255, 128, 64));
    // The 16 pixel quadrant at scale 2 covers (4, 30) to (36, 62), so this sprite is magnified as
    // well as tinted and faded.
    batch.add(QRectF(0, 0, 16, 16), game2d::SpriteTransform::make(2, 0, {0, 0}, {4, 30}), QColor(80, 255, 255, 128));
    batch.add(QRectF(16, 0, 16, 32), game2d::SpriteTransform::make(1, 0, {0, 0}, {70, 28}), QColor(255, 255, 255, 64), true);
    // Filtering at the edges of a magnified sub-rectangle may reach its neighbour on the GPU.
    expectSame([&](game2d::Canvas& c) { c.drawBatch(batch); }, 6, 0.02);
}

TEST_F(RenderCompare, additiveBlendingAddsUpAndTakesTheBatchOpacity) {
    game2d::SpriteBatch batch(texture());
    // Each sprite sits 10 right of and 4 below the one before, so neighbours overlap and their
    // light adds up. The first spans y 10 to 42 and the last 22 to 54, so all of them also reach
    // the red band that starts at y 40.
    for (int i = 0; i < 4; ++i)
        batch.add(QRectF(0, 0, 32, 32), game2d::SpriteTransform::make(1, 0, {0, 0}, {8.0 + i * 10, 10.0 + i * 4}),
                  QColor(255, 120 + 30 * i, 60, 160));
    expectSame([&](game2d::Canvas& c) {
        c.fillRect(QRectF(0, 40, 96, 24), QColor(200, 30, 30));
        c.drawBatch(batch, game2d::BlendMode::Additive, 0.75);
    });
}

// Tinted and faded sprites drawn far smaller than their source, as particles are: the raster backend
// tints a reduced copy of the source, which must land on the same pixels as the full source would.
TEST_F(RenderCompare, tintedSpritesDrawnSmallAreTheirSourceReduced) {
    game2d::SpriteBatch normal(texture()), additive(texture());
    const double scales[] = {0.6, 0.35, 0.2};
    // The scales come to 1.5, 0.875 and 0.5, so the 32 pixel source is drawn 48, 28 and 16 pixels
    // wide, centred at x 16, 46 and 76.
    for (int i = 0; i < 3; ++i) {
        const double x = 6 + i * 30;
        normal.add(QRectF(0, 0, 32, 32), game2d::SpriteTransform::make(scales[i] * 2.5, 0.3 * i, {16, 16}, {x + 10, 14}),
                   QColor(255, 140, 60, 200));
        additive.add(QRectF(0, 0, 32, 32), game2d::SpriteTransform::make(scales[i] * 2.5, 0, {16, 16}, {x + 10, 46}),
                     QColor(120, 200, 255, 150));
    }
    expectSame(
        [&](game2d::Canvas& c) {
            c.fillRect(QRectF(0, 32, 96, 32), QColor(200, 60, 40));
            c.drawBatch(normal);
            c.drawBatch(additive, game2d::BlendMode::Additive);
        },
        24, 0.06);
}

// Sheets are packed on 8-bit palette pages; the raster backend draws them through a full-colour copy.
TEST_F(RenderCompare, paletteSpritesDrawLikeTheirFullColourImage) {
    QImage page = texture().convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_Indexed8);
    ASSERT_EQ(page.format(), QImage::Format_Indexed8);
    // Expanded from the palette page and not from texture(), so any colour changed by the
    // conversion to a palette is the same in both images and only the drawing is compared.
    const QImage fullColour = page.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The returned scene holds its own QImage, which shares the pixels, so it does not depend on
    // the reference passed in here.
    const auto scene = [](const QImage& image) {
        return [image](game2d::Canvas& c) {
            // One to one at a fractional position, a packed frame of part of the page, and scaled up.
            c.drawImage(image, QRectF(0, 0, 32, 32), QRectF(3.4, 5.6, 32, 32));
            c.drawImage(image, QRectF(16, 0, 16, 32), QRectF(40, 4, 16, 32));
            c.drawImage(image, QRectF(8, 8, 16, 16), QRectF(60, 20, 34, 40), 0.8);
        };
    };
    QImage fromPalette(kSize, QImage::Format_ARGB32_Premultiplied), fromFull(kSize, QImage::Format_ARGB32_Premultiplied);
    game2d::drawRaster(fromPalette, scene(page), kBackground);
    game2d::drawRaster(fromFull, scene(fullColour), kBackground);
    // Both frames come from the raster backend, so no pixel may differ by more than 1. The OpenGL
    // comparison below uses the wider default limits.
    const PixelDifference d = comparePixels(fromPalette, fromFull, 1);
    EXPECT_EQ(d.overTolerance, 0) << "worst " << d.worst;
    expectSame(scene(page));
}

// A tinted source larger than the whole cache of tinted sources is still drawn (and not kept).
TEST_F(RenderCompare, aTintedSourceLargerThanTheCacheIsStillDrawn) {
    QImage big(3000, 2500, QImage::Format_ARGB32_Premultiplied);
    big.fill(QColor(200, 200, 200));
    game2d::SpriteBatch batch(big);
    // Drawn at full size, the tinted copy of the source alone is 30 MB; twice, to draw it after the first.
    batch.add(QRectF(0, 0, 3000, 2500), game2d::SpriteTransform::make(1, 0, {0, 0}, {-1500, -1200}), QColor(255, 0, 0));
    batch.add(QRectF(0, 0, 3000, 2500), game2d::SpriteTransform::make(1, 0, {0, 0}, {-1450, -1200}), QColor(255, 0, 0));
    QImage raster(kSize, QImage::Format_ARGB32_Premultiplied);
    game2d::drawRaster(raster, [&](game2d::Canvas& c) { c.drawBatch(batch); }, kBackground);
    // The red tint multiplies the grey: 200 * 255 / 255 stays 200 in red, and the other channels
    // become 0. The copies span x -1500 to 1500 and -1450 to 1550, so both cover the frame and
    // these near-corner pixels show the later one. Only the raster backend is drawn here.
    EXPECT_EQ(QColor(raster.pixel(2, 2)), QColor(200, 0, 0));
    EXPECT_EQ(QColor(raster.pixel(94, 62)), QColor(200, 0, 0));
}

TEST_F(RenderCompare, rotatedAndScaledSpritesAboutTheirAnchor) {
    game2d::SpriteBatch batch(texture());
    batch.add(QRectF(0, 0, 32, 32), game2d::SpriteTransform::make(1, M_PI / 2, {16, 16}, {24, 32}));
    // The sprite is 24 pixels wide after scaling, and turned by 45 degrees it reaches about 17
    // pixels from its anchor at (64, 32), which keeps it inside the frame.
    batch.add(QRectF(0, 0, 32, 32), game2d::SpriteTransform::make(0.75, M_PI / 4, {16, 16}, {64, 32}));
    // A sub-rectangle turned by a third of a turn, inside a transformed canvas.
    batch.add(QRectF(0, 16, 32, 16), game2d::SpriteTransform::make(1, 2 * M_PI / 3, {16, 8}, {40, 40}), QColor(255, 255, 255, 200));
    // Turned edges cover pixels only in part and the sources are resampled, so the limits are
    // wider than the defaults.
    expectSame(
        [&](game2d::Canvas& c) {
            c.save();
            c.translate(QPointF(2, -4));
            c.drawBatch(batch);
            c.restore();
        },
        24, 0.06);
}

TEST_F(RenderCompare, clippingToTheCameraViewport) {
    game2d::Game game;
    // Smaller than the 96 by 64 frame, so that there is an area outside the viewport which must
    // stay clear of the world.
    game.setCanvasSize(QSizeF(60, 40));
    game.camera().moveTo(QPointF(0, 0));
    game.camera().setZoom(1.5);
    auto* sprite = game.world().add(std::make_unique<game2d::SpriteComponent>(game2d::Sprite(texture())));
    sprite->setAnchor(QPointF(0.5, 0.5));
    // At zoom 1.5 this is 72 pixels each way, more than the 60 by 40 viewport, so the sprite is
    // cut off on all four sides.
    sprite->setSize(QSizeF(48, 48));
    auto batchHolder = std::make_shared<game2d::SpriteBatch>(texture());
    for (int i = -2; i <= 2; ++i)
        batchHolder->add(QRectF(0, 0, 32, 32), game2d::SpriteTransform::make(1, 0, {16, 16}, {i * 20.0, 14}), QColor(255, 255, 255, 200));
    // The tree is updated once, before either backend draws, so both calls of the scene render the
    // same state.
    game.updateTree(0);
    expectSame([&](game2d::Canvas& c) {
        game.renderTree(c);
        // The batch alone, clipped the same way as the camera clips.
        c.save();
        c.clipRect(QRectF(0, 44, 70, 16));
        c.drawBatch(*batchHolder);
        c.restore();
    });
}

TEST_F(RenderCompare, destinationOutCutsASoftHoleInALayer) {
    expectSame(
        [&](game2d::Canvas& c) {
            c.fillRect(QRectF(0, 0, 96, 64), QColor(240, 200, 40));
            // The layer keeps the hole to the sprite: DestinationOut removes what is already in
            // its target, and without a layer it would cut the yellow background too.
            c.saveLayer(QRectF(8, 4, 80, 56));
            game2d::SpriteBatch batch(texture());
            batch.add(QRectF(0, 0, 32, 32), game2d::SpriteTransform::make(2.5, 0, {0, 0}, {8, 4}));
            c.drawBatch(batch);
            // Alpha 158 removes about 62% of the layer out to 0.55 * 24 = 13.2 pixels from the
            // centre, fading to nothing at 24. At the centre the white quadrant keeps 97/255 of
            // itself over the yellow, so blue comes to about 97 + 25 = 122.
            QRadialGradient hole(QPointF(40, 30), 24);
            hole.setColorAt(0, QColor(0, 0, 0, 158));
            hole.setColorAt(0.55, QColor(0, 0, 0, 158));
            hole.setColorAt(1, QColor(0, 0, 0, 0));
            c.fillRect(QRectF(8, 4, 80, 56), hole, game2d::BlendMode::DestinationOut);
            c.restoreLayer();
        },
        6, 0.01);
}

TEST_F(RenderCompare, multiplyTintAndAGradientOverTheScene) {
    game2d::SpriteBatch batch(texture());
    batch.add(QRectF(0, 0, 32, 32), game2d::SpriteTransform::make(2, 0, {0, 0}, {16, 0}));
    expectSame([&](game2d::Canvas& c) {
        QLinearGradient g(0, 0, 0, 64);
        g.setColorAt(0, QColor(10, 20, 30));
        g.setColorAt(1, QColor(120, 140, 160));
        c.fillRect(QRectF(0, 0, 96, 64), g);
        c.drawBatch(batch);
        // The tint's alpha limits how far it multiplies: opaque white comes out at about (255,
        // 195, 160) and not at the tint's own (255, 170, 120).
        c.fillRect(QRectF(0, 0, 96, 64), QColor(255, 170, 120, 180), game2d::BlendMode::Multiply);
    });
}

TEST_F(RenderCompare, softLightTintOverTheScene) {
    game2d::SpriteBatch batch(texture());
    batch.add(QRectF(0, 0, 32, 32), game2d::SpriteTransform::make(2, 0, {0, 0}, {16, 0}));
    expectSame([&](game2d::Canvas& c) {
        c.fillRect(QRectF(0, 0, 96, 64), QColor(90, 110, 70));
        c.drawBatch(batch);
        // Soft light darkens where the source channel is below half and lightens where it is
        // above. Red 60 takes the first case, green 200 and blue 255 the second.
        c.fillRect(QRectF(0, 0, 96, 64), QColor(60, 200, 255, 150), game2d::BlendMode::SoftLight);
    });
}

TEST_F(RenderCompare, textWithShadowIsTheSameImageOnBothBackends) {
    game2d::TextStyle style;
    style.fontSize = 14;
    style.weight = 700;
    style.shadows = {{QColor(0, 0, 0, 200), QPointF(1, 1), 3}};
    game2d::TextComponent text(QStringLiteral("Hi 치명타"), style);
    text.setPosition(QPointF(4, 20));
    // One component serves both backends, so the fonts installed on the machine affect both frames
    // alike.
    expectSame([&](game2d::Canvas& c) { text.renderTree(c); });
}

TEST_F(RenderCompare, aLabelOfFewColoursIsKeptInAPaletteAndDrawsAsInFullColour) {
    game2d::TextStyle style;
    style.fontSize = 12;
    style.color = QColor(120, 220, 255);
    game2d::TextComponent text(QStringLiteral("Lv26 Wanderer97"), style);
    text.setPosition(QPointF(4, 20));
    // Without a palette image here the comparison below would set two full-colour images against
    // each other and prove nothing about palettes.
    ASSERT_EQ(text.image().format(), QImage::Format_Indexed8);
    const QImage full = text.image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto frameOf = [](const QImage& image) {
        QImage frame(96, 64, QImage::Format_RGB32);
        frame.fill(QColor(40, 60, 50));
        QPainter painter(&frame);
        game2d::Canvas canvas(painter);
        // Drawn at its own size on whole pixels, so nothing is resampled and the two frames can be
        // required to be identical.
        canvas.drawImage(image, QRectF(image.rect()), QRectF(QPointF(3, 7), QSizeF(image.size())));
        return frame;
    };
    EXPECT_EQ(frameOf(text.image()), frameOf(full));
    expectSame([&](game2d::Canvas& c) { text.renderTree(c); });
}

TEST_F(RenderCompare, theGameViewDrawsOnItsOpenGlWidgetLikeTheRasterBackend) {
    base::ManualClock clock;
    game2d::Game game;
    QImage red(8, 8, QImage::Format_ARGB32_Premultiplied);
    red.fill(QColor(220, 30, 30));
    auto* sprite = game.world().add(std::make_unique<game2d::SpriteComponent>(game2d::Sprite(red)));
    sprite->setSize(QSizeF(20, 20));
    sprite->setAnchor(QPointF(0.5, 0.5));
    game.updateTree(0);
    game2d::GameView view(game, clock, clock, game2d::GameView::Backend::OpenGL);
    view.resize(64, 48);
    view.show();
    // Checked after show(), so a view that had fallen back to another backend would stop the test
    // here and not at the cast below.
    ASSERT_EQ(view.backend(), game2d::GameView::Backend::OpenGL);
    auto* surface = dynamic_cast<QOpenGLWidget*>(view.surface());
    ASSERT_NE(surface, nullptr);
    const QImage frame = surface->grabFramebuffer();
    // grabFramebuffer returns device pixels, so this expects a device pixel ratio of 1, as do the
    // pixel positions below.
    ASSERT_EQ(frame.size(), QSize(64, 48));
    // The camera looks at the world's origin: the sprite sits in the middle, black around it.
    EXPECT_EQ(QColor(frame.pixel(32, 24)), QColor(220, 30, 30));
    EXPECT_EQ(QColor(frame.pixel(2, 2)), QColor(0, 0, 0));
    QImage raster(64, 48, QImage::Format_ARGB32_Premultiplied);
    game2d::drawRaster(raster, [&](game2d::Canvas& c) { game.renderTree(c); }, Qt::black);
    // The grabbed frame is brought to the raster image's format first, so that the same kind of
    // pixels are compared.
    EXPECT_LT(comparePixels(raster, frame.convertToFormat(QImage::Format_ARGB32_Premultiplied), 6).overTolerance, 0.01);
}

// The automatic choice leaves software rasterisers to the raster backend; any other renderer is hardware.
TEST(GameViewBackend, softwareRenderersAreRecognisedByName) {
    // Words shared by both kinds must not decide the answer: "Mesa" and "LLVM" each appear in a
    // software name and in a hardware one. This test needs no display, so it does not use the
    // fixture.
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Software Rasterizer", true},
        {"GDI Generic", true},
        {"Microsoft Basic Render Driver", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
    };
    for (const auto& [renderer, software] : cases)
        EXPECT_EQ(game2d::GameView::isSoftwareRenderer(renderer), software) << renderer;
}

}  // namespace
