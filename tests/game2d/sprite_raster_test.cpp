// Batches drawn straight into the image land on the pixels the painter itself draws them to, on the
// image formats, clips, pixel ratios and edges the game's frames meet.
#include "game2d/sprite_raster.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "game2d/canvas.h"
#include "game2d/sprite_batch.h"
#include "support/pixel_difference.h"

namespace {

using game2d::BlendMode;
using testing_support::comparePixels;
using testing_support::PixelDifference;

/// A 32 x 32 cell with a soft edge, three coloured quadrants and a half-transparent one, twice side by side.
QImage atlas() {
    QImage img(64, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    for (int cell = 0; cell < 2; ++cell) {
        const int x = cell * 32;
        p.fillRect(x + 2, 2, 14, 14, QColor(255, 255, 255));
        p.fillRect(x + 16, 2, 14, 14, QColor(255, 80, 0));
        p.fillRect(x + 2, 16, 14, 14, QColor(0, 160, 255));
        p.fillRect(x + 16, 16, 14, 14, QColor(0, 255, 0, 128));
    }
    return img;
}

game2d::SpriteBatch sampleBatch() {
    game2d::SpriteBatch batch(atlas());
    batch.add(QRectF(0, 0, 32, 32), game2d::SpriteTransform::make(1.3, 0.4, {16, 16}, {30, 24}));
    batch.add(QRectF(32, 0, 32, 32), game2d::SpriteTransform::make(0.9, -0.8, {16, 16}, {60, 30}), QColor(255, 160, 90, 200));
    batch.add(QRectF(0, 0, 32, 32), game2d::SpriteTransform::make(0.3, 1.1, {16, 16}, {80, 12}), QColor(90, 220, 255, 230));
    batch.add(QRectF(32, 0, 32, 32), game2d::SpriteTransform::make(1.1, 0.2, {16, 16}, {44, 40}), QColor(255, 255, 255, 150), true);
    // Hanging over the image's corners, and beyond them entirely.
    batch.add(QRectF(0, 0, 32, 32), game2d::SpriteTransform::make(1.5, 0.7, {16, 16}, {2, 1}));
    batch.add(QRectF(0, 0, 32, 32), game2d::SpriteTransform::make(1.2, 2.0, {16, 16}, {94, 62}), QColor(200, 255, 120));
    batch.add(QRectF(0, 0, 32, 32), game2d::SpriteTransform::make(1, 0, {0, 0}, {500, -300}));
    // Flattened to nothing.
    batch.add(QRectF(0, 0, 32, 32), game2d::SpriteTransform::make(0, 0, {16, 16}, {48, 32}));
    return batch;
}

/// The batch drawn sprite by sprite by the painter's own image drawing, from the same reduced source
/// for a sprite drawn small: the tint is taken into the source by hand and added sprites are faded
/// before they are added, as on the GPU.
void paintByPainter(QPainter& painter, const game2d::SpriteBatch& batch, BlendMode mode) {
    const QTransform base = painter.transform();
    painter.setCompositionMode(game2d::compositionModeFor(mode));
    for (const game2d::BatchSprite& s : batch.sprites()) {
        QTransform t = s.transform.toQTransform();
        if (s.flipX) t = QTransform(-1, 0, 0, 1, s.source.width(), 0) * t;
        const QTransform toDevice = t * painter.deviceTransform();
        const double deviceScale =
            std::max(std::hypot(toDevice.m11(), toDevice.m12()), std::hypot(toDevice.m21(), toDevice.m22()));
        QImage source = batch.reducedSource(s.source.toRect(), game2d::SpriteBatch::reductionFor(s.source.size(), deviceScale));
        const double a = s.tint.alphaF();
        for (int y = 0; y < source.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
            for (int x = 0; x < source.width(); ++x) {
                const QRgb p = line[x];
                line[x] = qRgba(int(std::lround(qRed(p) * s.tint.redF() * a)), int(std::lround(qGreen(p) * s.tint.greenF() * a)),
                                int(std::lround(qBlue(p) * s.tint.blueF() * a)), int(std::lround(qAlpha(p) * a)));
            }
        }
        painter.setTransform(QTransform::fromScale(s.source.width() / source.width(), s.source.height() / source.height()) * t *
                             base);
        painter.drawImage(QPointF(0, 0), source);
    }
    painter.setTransform(base);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

struct TargetCase {
    const char* name;
    QImage::Format format;
    double pixelRatio;
    BlendMode mode;
    /// Sets the painter's clip, view and layer; nothing when empty.
    std::function<void(QPainter&)> prepare;
};

std::ostream& operator<<(std::ostream& os, const TargetCase& c) { return os << c.name; }

class SpriteRasterTarget : public ::testing::TestWithParam<TargetCase> {};

enum class Drawer { direct, painter, none };

QImage drawn(const TargetCase& c, Drawer drawer) {
    QImage image((QSizeF(96, 64) * c.pixelRatio).toSize(), c.format);
    image.setDevicePixelRatio(c.pixelRatio);
    QPainter painter(&image);
    painter.fillRect(QRectF(0, 0, 96, 64), QColor(40, 60, 90));
    painter.fillRect(QRectF(0, 40, 96, 24), QColor(200, 30, 30));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (c.prepare) c.prepare(painter);
    const game2d::SpriteBatch batch = sampleBatch();
    if (drawer == Drawer::direct) {
        EXPECT_TRUE(game2d::drawBatchIntoImage(painter, batch, c.mode, 1.0));
    } else if (drawer == Drawer::painter) {
        paintByPainter(painter, batch, c.mode);
    }
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST_P(SpriteRasterTarget, landsWhereThePainterDrawsIt) {
    const QImage direct = drawn(GetParam(), Drawer::direct);
    const PixelDifference d = comparePixels(direct, drawn(GetParam(), Drawer::painter), 12);
    EXPECT_LE(d.overTolerance, 0.01) << "worst " << d.worst << " mean " << d.meanAbs;
    EXPECT_LT(d.meanAbs, 1.0);
    EXPECT_GT(comparePixels(direct, drawn(GetParam(), Drawer::none), 12).overTolerance, 0.05) << "nothing drawn";
    if (HasFailure()) direct.save(QStringLiteral("sprite_raster_%1.png").arg(GetParam().name));
}

// Rows filled eight pixels at a time (where the processor can) come out exactly as a pixel at a time:
// sprites turned, tinted, hanging over the edges and clipped, over and added.
TEST_P(SpriteRasterTarget, eightPixelsAtATimeGiveWhatOneAtATimeGives) {
    game2d::setSpriteFillShortcuts(false);
    const QImage oneByOne = drawn(GetParam(), Drawer::direct);
    game2d::setSpriteFillShortcuts(true);
    EXPECT_EQ(drawn(GetParam(), Drawer::direct), oneByOne);
}

// Rows narrowed to where a source's painted texels may be sampled give every pixel the full rows give:
// sources mostly clear (a small disc off centre, a thin diagonal, one texel in a corner, a ring touching
// the edges, nothing at all), turned at every angle, scaled up and down (down samples a halved source),
// mirrored, over and added.
TEST(SpriteRasterShortcuts, rowsNarrowedToThePaintedTexelsGiveEveryPixel) {
    QImage sources(5 * 48, 48, QImage::Format_ARGB32_Premultiplied);
    sources.fill(Qt::transparent);
    {
        QPainter p(&sources);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 220, 120));
        p.drawEllipse(QRectF(26, 8, 12, 12));
        p.setPen(QPen(QColor(120, 200, 255, 160), 1.5));
        p.drawLine(QPointF(48 + 6, 40), QPointF(48 + 40, 5));
        p.setPen(QPen(QColor(255, 255, 255), 1.0));
        p.drawEllipse(QRectF(96.5, 0.5, 47, 47));
    }
    sources.setPixel(3 * 48 + 47, 47, qRgba(255, 255, 255, 255));  // one texel in a corner
    game2d::SpriteBatch batch(sources);
    for (int i = 0; i < 60; ++i) {
        const double scale = std::array{0.3, 0.7, 1.0, 2.2, 5.0}[i % 5];
        batch.add(QRectF((i % 5) * 48, 0, 48, 48),
                  game2d::SpriteTransform::make(scale, 0.41 * i, {24, 24},
                                                {20.0 + i * 37 % 300, 16.0 + i * 23 % 200}),
                  QColor(255, 200, 160, 255 - i % 4 * 40), i % 3 == 0);
    }
    for (const BlendMode mode : {BlendMode::Normal, BlendMode::Additive}) {
        const auto draw = [&](bool shortcuts) {
            game2d::setSpriteFillShortcuts(shortcuts);
            QImage image(320, 240, QImage::Format_RGB32);
            image.fill(QColor(40, 60, 90));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            EXPECT_TRUE(game2d::drawBatchIntoImage(painter, batch, mode, 1.0));
            painter.end();
            game2d::setSpriteFillShortcuts(true);
            return image;
        };
        const QImage narrowed = draw(true), full = draw(false);
        EXPECT_EQ(narrowed, full) << "mode " << int(mode);
        int drawnPixels = 0;
        for (int y = 0; y < narrowed.height(); ++y)
            for (int x = 0; x < narrowed.width(); ++x)
                drawnPixels += narrowed.pixel(x, y) != QColor(40, 60, 90).rgb();
        EXPECT_GT(drawnPixels, 2000) << "hardly anything drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SpriteRasterTarget,
    ::testing::Values(
        TargetCase{"premultipliedOver", QImage::Format_ARGB32_Premultiplied, 1, BlendMode::Normal, {}},
        TargetCase{"premultipliedAdded", QImage::Format_ARGB32_Premultiplied, 1, BlendMode::Additive, {}},
        // The raster game surface: an opaque frame at the screen's pixel ratio.
        TargetCase{"opaqueFrameAtTwiceThePixels", QImage::Format_RGB32, 2, BlendMode::Normal, {}},
        TargetCase{"opaqueFrameAdded", QImage::Format_RGB32, 1.5, BlendMode::Additive, {}},
        TargetCase{"underAZoomedShiftedView", QImage::Format_ARGB32_Premultiplied, 1, BlendMode::Normal,
                   [](QPainter& p) {
                       p.translate(-7.5, 3);
                       p.scale(1.4, 0.5);
                   }},
        TargetCase{"clippedToTwoRectangles", QImage::Format_RGB32, 1, BlendMode::Additive,
                   [](QPainter& p) { p.setClipRegion(QRegion(4, 4, 30, 50) + QRegion(50, 20, 40, 30)); }},
        TargetCase{"clippedUnderAScaledView", QImage::Format_ARGB32_Premultiplied, 2, BlendMode::Normal,
                   [](QPainter& p) {
                       p.scale(2, 2);
                       p.setClipRect(QRectF(5, 3, 30, 25));
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// A batch covering many frames' worth of pixels is drawn in bands of rows side by side: it lands where the
// painter draws it all the same, and only such a batch of turned plain sprites leaves the painter.
TEST(SpriteRasterLargeBatch, drawnInBandsLandsWhereThePainterDrawsIt) {
    game2d::SpriteBatch batch(atlas());
    for (int i = 0; i < 48; ++i)
        batch.add(QRectF((i % 2) * 32, 0, 32, 32),
                  game2d::SpriteTransform::make(4 + (i % 5) * 0.5, 0.3 * i, {16, 16}, {20.0 + i * 13 % 600, 10.0 + i * 29 % 440}),
                  QColor(255, 200 + i % 55, 160 + i % 90, 120 + i % 130), i % 3 == 0);
    for (const BlendMode mode : {BlendMode::Normal, BlendMode::Additive}) {
        const auto draw = [&](Drawer drawer) {
            QImage image(640, 480, QImage::Format_RGB32);
            image.fill(QColor(40, 60, 90));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            if (drawer == Drawer::direct) {
                EXPECT_TRUE(game2d::drawsFasterIntoImage(painter, batch, mode));
                EXPECT_TRUE(game2d::drawBatchIntoImage(painter, batch, mode, 1.0));
            } else {
                paintByPainter(painter, batch, mode);
            }
            painter.end();
            return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        const PixelDifference d = comparePixels(draw(Drawer::direct), draw(Drawer::painter), 12);
        EXPECT_LE(d.overTolerance, 0.01) << "worst " << d.worst << " mean " << d.meanAbs;
        EXPECT_LT(d.meanAbs, 1.0);
    }
    QImage small(96, 64, QImage::Format_RGB32);
    QPainter painter(&small);
    EXPECT_FALSE(game2d::drawsFasterIntoImage(painter, sampleBatch(), BlendMode::Normal)) << "a small batch";
    EXPECT_TRUE(game2d::drawsFasterIntoImage(painter, sampleBatch(), BlendMode::Additive));
}

// A large batch of upright plain sprites (the ground's tiles) is blitted by the painter in bands of rows
// side by side: every pixel is the one the painter gives drawing the sprites one by one (some at half
// pixels, which a band must round as the whole frame does), under a view
// moved by parts of a pixel and scaled, with a clip, opacity and mirrored sprites; where it does not
// apply, it draws nothing.
TEST(SpriteRasterLargeBatch, uprightSpritesBlittedInBandsAreThePaintersPixels) {
    game2d::SpriteBatch batch(atlas());
    for (int i = 0; i < 400; ++i)
        batch.add(
            QRectF((i % 2) * 32, 0, 32, 32),
            game2d::SpriteTransform::make(1.0, 0, {16, 16}, {(i % 25) * 27.0 + 3.25, (i / 25) * 31.0 - 5.5}),
            QColor(255, 255, 255, 255 - i % 3 * 60), i % 7 == 0);
    struct Case {
        const char* name;
        std::function<void(QPainter&)> view;
    };
    const std::vector<Case> cases = {
        {"moved by parts of a pixel", [](QPainter& p) { p.translate(0.4, 0.7); }},
        {"scaled and clipped",
         [](QPainter& p) {
             p.scale(1.5, 1.5);
             p.setClipRect(QRectF(20, 15, 300, 200));
         }},
        {"faded", [](QPainter& p) { p.setOpacity(0.6); }},
    };
    for (const Case& c : cases) {
        const auto draw = [&](bool banded) {
            QImage image(640, 480, QImage::Format_RGB32);
            image.fill(QColor(40, 60, 90));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            c.view(painter);
            if (banded) {
                EXPECT_TRUE(game2d::blitBatchInBands(painter, batch, 1.0)) << c.name;
            } else {
                // One by one, each with its opacity.
                const QTransform base = painter.transform();
                const double opacity = painter.opacity();
                for (const game2d::BatchSprite& s : batch.sprites()) {
                    painter.setTransform(s.placement() * base);
                    painter.setOpacity(opacity * s.tint.alphaF());
                    painter.drawImage(QRectF(0, 0, s.source.width(), s.source.height()), batch.image(),
                                      s.source);
                }
            }
            painter.end();
            return image;
        };
        const PixelDifference d = comparePixels(draw(true), draw(false), 0);
        EXPECT_EQ(d.overTolerance, 0) << c.name << ": worst " << d.worst << " mean " << d.meanAbs;
    }
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    EXPECT_FALSE(game2d::blitBatchInBands(painter, sampleBatch(), 1.0)) << "a small batch";
    game2d::SpriteBatch tinted(atlas());
    for (int i = 0; i < 400; ++i)
        tinted.add(QRectF(0, 0, 32, 32),
                   game2d::SpriteTransform::make(1.0, 0, {0, 0}, {i % 20 * 30.0, i / 20 * 20.0}),
                   QColor(255, 120, 120));
    EXPECT_FALSE(game2d::blitBatchInBands(painter, tinted, 1.0)) << "tinted";
    painter.setClipRegion(QRegion(0, 0, 10, 10) + QRegion(50, 50, 10, 10));
    EXPECT_FALSE(game2d::blitBatchInBands(painter, batch, 1.0)) << "a clip of two rectangles";
}

// Where the pixels cannot be reached directly, nothing is drawn and the painter draws instead.
TEST(SpriteRasterFallback, leavesOtherTargetsAndModesToThePainter) {
    const game2d::SpriteBatch batch = sampleBatch();
    QImage argb(96, 64, QImage::Format_ARGB32);
    QImage premultiplied(96, 64, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&argb);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        EXPECT_FALSE(game2d::drawBatchIntoImage(p, batch, BlendMode::Normal, 1.0));
    }
    QPainter p(&premultiplied);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    EXPECT_FALSE(game2d::drawBatchIntoImage(p, batch, BlendMode::Multiply, 1.0));
    p.rotate(30);
    p.setClipRect(0, 0, 10, 10);
    EXPECT_FALSE(game2d::drawBatchIntoImage(p, batch, BlendMode::Normal, 1.0));
    game2d::SpriteBatch offPixel(atlas());
    offPixel.add(QRectF(0.5, 0, 31, 32), game2d::SpriteTransform{});
    p.resetTransform();
    p.setClipping(false);
    EXPECT_FALSE(game2d::drawBatchIntoImage(p, offPixel, BlendMode::Normal, 1.0));
}

}  // namespace
