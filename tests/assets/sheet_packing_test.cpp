// How the generator packs actor sheets: frames trimmed to their visible pixels, shelves of pages,
// and the 8-bit palette the pages are written with.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "frame_packing.h"
#include "palette_quantizer.h"

namespace assetgen {
namespace {

// The fill is needed because a new QImage of a given size holds uninitialised pixels, and trimming
// depends on which pixels are visible.
QImage clearImage(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

TEST(FramePacking, trimKeepsTheVisiblePixelsAndAMarginInsideTheFrame) {
    QImage frame = clearImage(16, 16);
    frame.setPixel(5, 6, qRgba(10, 20, 30, 255));
    frame.setPixel(8, 9, qRgba(10, 20, 30, 255));
    // The visible pixels span x 5 to 8 and y 6 to 9. A margin of 1 moves the corner to (4, 5) and
    // makes the 4 x 4 box 6 x 6, so frame pixel (5, 6) lands at (1, 1).
    const TrimmedFrame inner = trimFrame(frame, 1);
    EXPECT_EQ(inner.offset, QPoint(4, 5));
    EXPECT_EQ(inner.pixels.size(), QSize(6, 6));
    EXPECT_EQ(inner.pixels.pixel(1, 1), frame.pixel(5, 6));

    QImage corner = clearImage(16, 16);
    corner.setPixel(0, 15, qRgba(255, 255, 255, 255));
    const TrimmedFrame clipped = trimFrame(corner, 1);
    EXPECT_EQ(clipped.offset, QPoint(0, 14)) << "the margin stops at the frame's edge";
    EXPECT_EQ(clipped.pixels.size(), QSize(2, 2));

    // A frame with nothing visible still yields one clear pixel, so it has an area to pack.
    const TrimmedFrame empty = trimFrame(clearImage(16, 16), 1);
    EXPECT_EQ(empty.pixels.size(), QSize(1, 1));
    EXPECT_EQ(qAlpha(empty.pixels.pixel(0, 0)), 0);
}

TEST(FramePacking, shelvesFillLeftToRightThenDownThenANewPage) {
    // With a gap of 1 the second frame starts at x 5 and ends at 9. The third would start at 10,
    // so it opens a shelf at y 5 + 1 = 6. The fourth fits beside it in width, but 6 + 6 exceeds
    // the page height of 10.
    const std::vector<QSize> sizes = {{4, 3}, {4, 5}, {3, 2}, {6, 6}, {10, 3}};
    const PackedPages packed = packShelves(sizes, QSize(10, 10), 1);
    ASSERT_EQ(packed.rects.size(), sizes.size());
    EXPECT_EQ(packed.rects[0].position, QPoint(0, 0));
    EXPECT_EQ(packed.rects[1].position, QPoint(5, 0));
    EXPECT_EQ(packed.rects[2].position, QPoint(0, 6)) << "a new shelf under the tallest of the first";
    EXPECT_EQ(packed.rects[3].page, 1) << "it fits the shelf's width but not the page's height";
    EXPECT_EQ(packed.rects[3].position, QPoint(0, 0));
    EXPECT_EQ(packed.rects[4].position, QPoint(0, 7));
    ASSERT_EQ(packed.pageSizes.size(), 2U);
    // Pages are cut to what they hold: width 5 + 4 = 9 and height 6 + 2 = 8.
    EXPECT_EQ(packed.pageSizes[0], QSize(9, 8));
    EXPECT_EQ(packed.pageSizes[1], QSize(10, 10));
    // A frame wider than an empty page can never be placed, so packing throws.
    EXPECT_THROW(packShelves({{11, 1}}, QSize(10, 10), 1), std::runtime_error);
}

TEST(PaletteQuantizer, fewColoursStayExactAndClearStaysClear) {
    QImage image = clearImage(8, 8);
    // The image stores premultiplied colours and setPixel writes the value as it is, so the
    // half-transparent shade is premultiplied first.
    const QRgb shades[] = {qRgba(200, 40, 40, 255), qPremultiply(qRgba(30, 30, 30, 96)), qRgba(0, 128, 255, 255)};
    // Rows 6 and 7 stay clear, so the palette needs just four entries and no colour has to be
    // merged.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) image.setPixel(x, y, shades[(x + y) % 3]);
    const QImage palette = toPaletteImage(image);
    ASSERT_EQ(palette.format(), QImage::Format_Indexed8);
    const QImage back = palette.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(back.pixel(x, y), image.pixel(x, y)) << x << "," << y;
}

// Thousands of colours (every red and alpha pair of a ramp) come back within a few steps per channel,
// and the same input gives the same bytes.
TEST(PaletteQuantizer, manyColoursComeBackClose) {
    QImage image = clearImage(64, 64);
    // All 64 * 64 = 4096 pixels differ before premultiplying, with alpha running from 255 down to
    // 66, far more than the 256 entries of an 8-bit palette can hold.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) image.setPixel(x, y, qPremultiply(qRgba(x * 4, 90, 255 - x * 4, 255 - y * 3)));
    const QImage palette = toPaletteImage(image);
    const QImage back = palette.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int worst = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const QRgb a = image.pixel(x, y), b = back.pixel(x, y);
            // Keeps the largest difference of any channel of any pixel, so one badly matched pixel
            // is enough to fail the limit.
            worst = std::max({worst, std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                              std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    }
    EXPECT_LE(worst, 24);
    EXPECT_EQ(toPaletteImage(image), palette);
}

}  // namespace
}  // namespace assetgen
