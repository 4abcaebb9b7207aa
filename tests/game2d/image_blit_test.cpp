// Unscaled images blended straight into the frame land on exactly the pixels the painter's own blit
// gives them: at parts of a pixel, faded, clipped, hanging over the edges, on opaque and translucent frames,
// from full-colour images and from 8-bit palette images (blended from their indices, as the painter draws
// their full-colour copy).
#include "game2d/image_blit.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <string>

#include "game2d/canvas.h"
#include "game2d/gl_offscreen_target.h"
#include "support/pixel_difference.h"

namespace {

using testing_support::comparePixels;
using testing_support::PixelDifference;

/// Two 40 x 36 frames side by side: clear margins and rows, an opaque body, soft (translucent) edges and a
/// faint speck, so that rows are spanned, skipped, copied and blended.
QImage twoFrames() {
    QImage img(80, 36, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int cell = 0; cell < 2; ++cell) {
        const int x = cell * 40;
        p.setBrush(QColor(200, 120 + cell * 60, 40));
        p.drawEllipse(QRectF(x + 5.5, 4.3, 28, 26));
        p.setBrush(QColor(30, 90, 250, 140));
        p.drawRect(QRectF(x + 12, 14, 22, 9));
    }
    p.end();
    img.setPixel(79, 35, qRgba(3, 2, 1, 4));
    return img;
}

/// A scene to blend onto: colours in every part, translucent where the format keeps alpha.
QImage blitBackground(QImage::Format format) {
    QImage image(96, 64, format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y,
                                QColor((x * 5) % 256, (y * 9) % 256, (x * y) % 256, x < 30 ? 160 : 255));
    return image;
}

struct BlitCase {
    const char* name;
    QImage::Format format;
    QPointF at;
    double opacity;
    /// Sets the painter's view and clip (the same for both drawings); nothing when empty.
    std::function<void(QPainter&)> prepare;
    /// The share of the scene's pixels the images change at least.
    double drawnShare = 0.1;
};

std::ostream& operator<<(std::ostream& os, const BlitCase& c) {
    return os << c.name;
}

/// The two frames on an 8-bit palette page, some colours translucent, with indices past the end of the
/// palette (clear) in a corner of each frame.
QImage twoFramesOnAPalette() {
    QImage page = twoFrames().convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_Indexed8);
    // A short palette: the indices from 240 on (where the conversion made as many colours) are past it.
    page.setColorCount(std::min(page.colorCount(), 240));
    for (int cell = 0; cell < 2; ++cell)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) page.scanLine(y)[cell * 40 + x] = 255;
    return page;
}

/// Cases on a full-colour source and on a palette source (true).
class ImageBlit : public ::testing::TestWithParam<std::tuple<BlitCase, bool>> {};

/// Both frames of the atlas drawn at the case's point (the second one shifted), through the canvas (which
/// blends them directly) or the painter itself, which draws a palette page's full-colour copy.
QImage drawn(const BlitCase& c, bool fromPalette, bool direct) {
    QImage image = blitBackground(c.format);
    const QImage page = fromPalette ? twoFramesOnAPalette() : twoFrames();
    const QImage source = direct ? page : page.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (c.prepare) c.prepare(painter);
    const auto draw = [&](QRectF from, QPointF to) {
        const QRectF target(to, from.size());
        if (direct) {
            game2d::Canvas canvas(painter);
            canvas.drawImage(source, from, target, c.opacity);
        } else {
            painter.setOpacity(c.opacity);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(target, source, from);
        }
    };
    draw(QRectF(0, 0, 40, 36), c.at);
    draw(QRectF(40, 0, 40, 36), c.at + QPointF(30.5, 17.25));
    painter.end();
    return image;
}

TEST_P(ImageBlit, givesThePaintersPixels) {
    if (!game2d::canBlitImages()) GTEST_SKIP() << "the painter blits on this processor";
    const auto& [blit, fromPalette] = GetParam();
    const QImage direct = drawn(blit, fromPalette, true);
    const PixelDifference d = comparePixels(direct, drawn(blit, fromPalette, false), 0);
    EXPECT_EQ(d.overTolerance, 0) << "worst " << d.worst << " mean " << d.meanAbs;
    const double drawn = comparePixels(direct, blitBackground(blit.format), 0).overTolerance;
    EXPECT_GE(drawn, blit.drawnShare) << "hardly anything drawn";
    if (HasFailure()) direct.save(QStringLiteral("image_blit_%1_%2.png").arg(blit.name).arg(fromPalette));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageBlit,
    ::testing::Combine(::testing::Values(
        BlitCase{"opaqueFrameOnWholePixels", QImage::Format_RGB32, {10, 6}, 1.0, {}},
        BlitCase{"translucentFrameOnWholePixels", QImage::Format_ARGB32_Premultiplied, {10, 6}, 1.0, {}},
        BlitCase{"atPartsOfAPixel", QImage::Format_RGB32, {10.5, 6.49}, 1.0, {}},
        BlitCase{"atHalfPixelsBelowZero", QImage::Format_ARGB32_Premultiplied, {-7.5, -3.5}, 1.0, {}},
        BlitCase{"hangingOverTheFarEdges", QImage::Format_RGB32, {70.3, 40.7}, 1.0, {}, 0.02},
        BlitCase{"faded", QImage::Format_RGB32, {12, 8}, 0.6, {}},
        BlitCase{"fadedOnTranslucent", QImage::Format_ARGB32_Premultiplied, {12.7, 8.2}, 0.37, {}},
        BlitCase{"almostGone", QImage::Format_RGB32, {12, 8}, 0.02, {}},
        BlitCase{"underAShiftedView",
                 QImage::Format_RGB32,
                 {4, 4},
                 1.0,
                 [](QPainter& p) { p.translate(7.25, -2.5); }},
        BlitCase{"clippedToARectangle",
                 QImage::Format_RGB32,
                 {6, 5},
                 1.0,
                 [](QPainter& p) { p.setClipRect(QRect(14, 9, 50, 30)); }},
        BlitCase{"clippedUnderAShiftedView",
                 QImage::Format_ARGB32_Premultiplied,
                 {6, 5},
                 0.8,
                 [](QPainter& p) {
                     p.translate(3, 1);
                     p.setClipRect(QRectF(10, 6, 44, 31));
                 }},
        // Left to the painter: a clip off whole pixels is rounded by the painter's own rules.
        BlitCase{"clippedOffWholePixels",
                 QImage::Format_ARGB32_Premultiplied,
                 {6, 5},
                 0.8,
                 [](QPainter& p) {
                     p.translate(3.5, 1.25);
                     p.setClipRect(QRectF(10, 6, 44.5, 31));
                 }},
        BlitCase{"clippedToNothing",
                 QImage::Format_RGB32,
                 {6, 5},
                 1.0,
                 [](QPainter& p) { p.setClipRect(QRect(200, 200, 5, 5)); },
                 0}),
                       ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "FromPalette" : "");
    });

// On the opaque raster frame, where draws are held back and blended together, palette frames at odd widths
// (rows ending inside a block of eight texels), faded and hanging over the frame's edge, give the pixels of
// their full-colour copies.
TEST(ImageBlitHeld, paletteFramesGiveTheirFullColourPixels) {
    if (!game2d::canBlitImages()) GTEST_SKIP() << "the painter blits on this processor";
    const QImage page = twoFramesOnAPalette();
    const auto frame = [](const QImage& image) {
        QImage target(96, 64, QImage::Format_ARGB32_Premultiplied);
        game2d::drawRaster(
            target,
            [&](game2d::Canvas& c) {
                c.drawImage(image, QRectF(0, 0, 40, 36), QRectF(3, 2, 40, 36));
                c.drawImage(image, QRectF(41, 1, 37, 33), QRectF(20.5, 20.25, 37, 33), 0.7);
                c.drawImage(image, QRectF(3, 5, 29, 30), QRectF(80, 40, 29, 30));
            },
            QColor(40, 60, 90));
        return target;
    };
    const QImage fromPalette = frame(page);
    EXPECT_EQ(comparePixels(fromPalette, frame(page.convertToFormat(QImage::Format_ARGB32_Premultiplied)), 0).overTolerance,
              0);
    QImage background(96, 64, QImage::Format_ARGB32_Premultiplied);
    background.fill(QColor(40, 60, 90));
    EXPECT_GT(comparePixels(fromPalette, background, 0).overTolerance, 0.1) << "hardly anything drawn";
}

// A clip of two rectangles is left to the painter, which still draws.
TEST(ImageBlitFallback, leavesWhatItCannotBlendToThePainter) {
    const QImage source = twoFrames();
    const auto draw = [&](bool canvas) {
        QImage image = blitBackground(QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setClipRegion(QRegion(0, 0, 30, 64) + QRegion(50, 0, 46, 64));
        if (canvas) {
            game2d::Canvas c(painter);
            c.drawImage(source, QRectF(0, 0, 40, 36), QRectF(12, 8, 40, 36));
        } else {
            painter.drawImage(QRectF(12, 8, 40, 36), source, QRectF(0, 0, 40, 36));
        }
        painter.end();
        return image;
    };
    const QImage drawn = draw(true);
    EXPECT_EQ(comparePixels(drawn, draw(false), 0).overTolerance, 0);
    EXPECT_GT(comparePixels(drawn, blitBackground(QImage::Format_RGB32), 0).overTolerance, 0.02)
        << "nothing drawn";
}

}  // namespace
