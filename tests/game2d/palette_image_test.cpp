#include "game2d/palette_image.h"

#include <gtest/gtest.h>

#include <QImage>
#include <random>

namespace {

// A palette page with random colours (any alpha) and random indices, some past its palette.
QImage randomPalettePage(int colours, std::mt19937& random) {
    QImage page(300, 8, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i) table << QRgb(random());
    page.setColorTable(table);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) page.scanLine(y)[x] = uchar(random());
    return page;
}

// Every width of rectangle (whole blocks of 64 pixels and the rest), from anywhere in the row, gives each
// index its premultiplied colour, and indices past a short palette read as transparent.
TEST(PaletteImage, everyWidthExpandsAsThePixelLoopDoes) {
    std::mt19937 random(11);
    for (const int colours : {256, 40}) {
        const QImage page = randomPalettePage(colours, random);
        std::vector<QRgb> table(256, 0);
        for (int i = 0; i < colours; ++i) table[std::size_t(i)] = qPremultiply(page.colorTable()[i]);
        for (int width = 1; width <= 200; ++width) {
            const QRect rect(7, 2, width, 3);
            const QImage expanded = game2d::expandPaletteRect(page, rect);
            ASSERT_EQ(expanded.size(), rect.size());
            for (int y = 0; y < rect.height(); ++y) {
                std::vector<QRgb> expected(static_cast<std::size_t>(width));
                game2d::expandPaletteRowPortable(page.constScanLine(rect.y() + y) + rect.x(), expected.data(),
                                                 width, table.data());
                const auto* line = reinterpret_cast<const QRgb*>(expanded.constScanLine(y));
                ASSERT_EQ(std::vector<QRgb>(line, line + width), expected)
                    << colours << " colours, width " << width << ", row " << y;
            }
        }
    }
}

// A kept expansion is the one expanding again gives, and an image changed since (its palette or its
// indices) is expanded anew rather than handed what was kept of it before.
TEST(PaletteImage, keptExpansionsFollowTheImage) {
    std::mt19937 random(5);
    QImage page = randomPalettePage(256, random);
    const QRect rect(10, 1, 90, 5);
    const QImage first = game2d::cachedPaletteRect(page, rect);
    EXPECT_EQ(first, game2d::expandPaletteRect(page, rect));
    EXPECT_EQ(game2d::cachedPaletteRect(page, rect), first);

    page.setColor(page.constScanLine(rect.y())[rect.x()], qRgba(1, 2, 3, 255));
    EXPECT_EQ(game2d::cachedPaletteRect(page, rect), game2d::expandPaletteRect(page, rect))
        << "palette changed";
    page.scanLine(rect.y() + 1)[rect.x() + 1] ^= 0x55;
    EXPECT_EQ(game2d::cachedPaletteRect(page, rect), game2d::expandPaletteRect(page, rect))
        << "indices changed";
    EXPECT_NE(game2d::cachedPaletteRect(page, rect), first);
}

// A release of idle expansions drops those not handed out since the release before and keeps the others,
// which are then handed out again rather than expanded anew.
TEST(PaletteImage, aReleaseDropsTheExpansionsNotDrawnSinceTheLastOne) {
    std::mt19937 random(23);
    const QImage page = randomPalettePage(256, random);
    const QRect drawn(0, 0, 50, 4), idle(60, 0, 50, 4);
    const qint64 drawnKey = game2d::cachedPaletteRect(page, drawn).cacheKey();
    const qint64 idleKey = game2d::cachedPaletteRect(page, idle).cacheKey();
    game2d::releaseIdlePaletteExpansions();  // both handed out since the start: kept
    EXPECT_EQ(game2d::cachedPaletteRect(page, drawn).cacheKey(), drawnKey);
    game2d::releaseIdlePaletteExpansions();
    EXPECT_EQ(game2d::cachedPaletteRect(page, drawn).cacheKey(), drawnKey) << "drawn since the last release";
    const QImage again = game2d::cachedPaletteRect(page, idle);
    EXPECT_NE(again.cacheKey(), idleKey) << "not drawn since the last release";
    EXPECT_EQ(again, game2d::expandPaletteRect(page, idle));
}

}  // namespace
