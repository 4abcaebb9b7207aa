// Image cache: keys under a prefix, shared loads, decoded sizes, disposal, missing files.
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QTemporaryDir>

#include "base/log.h"
#include "game2d/image_cache.h"

namespace {

TEST(ImageCache, decodesOnceForConcurrentRequestsAndReportsDecodedSizes) {
    QTemporaryDir dir;
    QImage(10, 4, QImage::Format_ARGB32).save(dir.filePath("a.png"));
    QImage(3, 3, QImage::Format_ARGB32).save(dir.filePath("b.png"));
    game2d::ImageCache cache(dir.path() + "/");
    auto first = cache.load("a.png");
    auto second = cache.load("a.png");
    EXPECT_TRUE(cache.containsKey("a.png"));
    // Counted only once decoded. A tiny image may already be decoded here (a finished decode is taken in
    // at once), so the count follows whether it is in the cache, not the clock.
    EXPECT_EQ(cache.decodedSize().count, cache.fromCache("a.png") ? 1 : 0);
    const auto a1 = QCoro::waitFor(std::move(first));
    const auto a2 = QCoro::waitFor(std::move(second));
    ASSERT_TRUE(a1 && a2);
    EXPECT_EQ(a1->cacheKey(), a2->cacheKey());
    ASSERT_TRUE(QCoro::waitFor(cache.load("b.png")));
    EXPECT_EQ(cache.decodedSize().bytes, 10 * 4 * 4 + 3 * 3 * 4);
    EXPECT_EQ(cache.decodedSize().count, 2);
    EXPECT_EQ(cache.decodedBytes([](const QString& k) { return k.startsWith("b"); }), 36);
    cache.clear("a.png");
    EXPECT_FALSE(cache.fromCache("a.png"));
    EXPECT_TRUE(cache.fromCache("b.png"));
    cache.clearCache();
    EXPECT_EQ(cache.decodedSize().count, 0);
}

// Palette images stay one byte a pixel; any other image is made premultiplied ARGB for the painter.
TEST(ImageCache, keepsPaletteImagesAndConvertsTheRest) {
    QTemporaryDir dir;
    QImage palette(4, 4, QImage::Format_Indexed8);
    palette.setColorTable({qRgba(0, 0, 0, 0), qRgba(255, 0, 0, 128)});
    palette.fill(1);
    palette.save(dir.filePath("palette.png"));
    QImage(4, 4, QImage::Format_RGBA8888).save(dir.filePath("rgba.png"));
    game2d::ImageCache cache(dir.path() + "/");
    const auto indexed = QCoro::waitFor(cache.load("palette.png"));
    const auto rgba = QCoro::waitFor(cache.load("rgba.png"));
    ASSERT_TRUE(indexed && rgba);
    EXPECT_EQ(indexed->format(), QImage::Format_Indexed8);
    EXPECT_EQ(qAlpha(indexed->pixel(0, 0)), 128) << "the palette keeps its alpha";
    EXPECT_EQ(rgba->format(), QImage::Format_ARGB32_Premultiplied);
    // Sizes are what the images hold: the palette image's 4 bytes a row (and its colours), not 16.
    EXPECT_EQ(cache.decodedBytes([](const QString& k) { return k == "palette.png"; }), indexed->sizeInBytes());
    EXPECT_LT(indexed->sizeInBytes(), 4 * 4 * 4);
    EXPECT_EQ(cache.decodedSize().bytes, indexed->sizeInBytes() + 4 * 4 * 4);
}

// Asked to, the cache keeps an image of at most 256 colours (clear pixels of any colour counting as one) on
// a palette, whose full-colour copy is the image the cache decodes otherwise; more colours stay full colour.
TEST(ImageCache, keepsImagesOfFewColoursOnAPaletteWhenAsked) {
    QTemporaryDir dir;
    QImage few(40, 20, QImage::Format_ARGB32);
    for (int y = 0; y < few.height(); ++y)
        for (int x = 0; x < few.width(); ++x)
            few.setPixel(x, y, x < 5 ? qRgba(x * 40, y, 7, 0) : qRgba(x % 8 * 30, y % 4 * 60, 90, 60 + y % 4 * 50));
    few.save(dir.filePath("few.png"));
    QImage many(300, 1, QImage::Format_ARGB32);
    for (int x = 0; x < many.width(); ++x) many.setPixel(x, 0, qRgba(x % 256, x / 256, 3, 255));
    many.save(dir.filePath("many.png"));
    game2d::ImageCache plain(dir.path() + "/");
    game2d::ImageCache palette(dir.path() + "/", true);
    const auto fewPlain = QCoro::waitFor(plain.load("few.png"));
    const auto fewPalette = QCoro::waitFor(palette.load("few.png"));
    ASSERT_TRUE(fewPlain && fewPalette);
    EXPECT_EQ(fewPlain->format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(fewPalette->format(), QImage::Format_Indexed8);
    EXPECT_LE(fewPalette->colorCount(), 256);
    EXPECT_EQ(fewPalette->convertToFormat(QImage::Format_ARGB32_Premultiplied), *fewPlain);
    const auto manyPalette = QCoro::waitFor(palette.load("many.png"));
    ASSERT_TRUE(manyPalette);
    EXPECT_EQ(manyPalette->format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(*manyPalette, *QCoro::waitFor(plain.load("many.png")));
}

TEST(ImageCache, aMissingOrBrokenFileIsEmptyWithALogLineAndIsNotCached) {
    QTemporaryDir dir;
    QFile broken(dir.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an image");
    broken.close();
    game2d::ImageCache cache(dir.path() + "/");
    base::LogCapture log;
    EXPECT_FALSE(QCoro::waitFor(cache.load("missing.png")));
    EXPECT_FALSE(QCoro::waitFor(cache.load("broken.png")));
    EXPECT_EQ(log.matching("[game2d] image load failed").size(), 2);
    EXPECT_FALSE(cache.containsKey("missing.png"));
}

// A prefetch starts the decode that a later load waits for: one read of the file, one log line.
TEST(ImageCache, aLoadAfterAPrefetchSharesItsDecode) {
    QTemporaryDir dir;
    QImage(2, 2, QImage::Format_ARGB32).save(dir.filePath("a.png"));
    game2d::ImageCache cache(dir.path() + "/");
    base::LogCapture log;
    cache.prefetch("a.png");
    cache.prefetch("gone.png");
    EXPECT_TRUE(cache.containsKey("a.png"));
    cache.prefetch("gone.png");
    EXPECT_FALSE(QCoro::waitFor(cache.load("gone.png")));
    EXPECT_TRUE(QCoro::waitFor(cache.load("a.png")));
    EXPECT_EQ(log.matching("[game2d] image load failed").size(), 1);
    const QImage decoded = *cache.fromCache("a.png");
    cache.prefetch("a.png");
    EXPECT_EQ(cache.fromCache("a.png")->cacheKey(), decoded.cacheKey()) << "a decoded image is not read again";
}

TEST(ImageCache, aLoadFinishingAfterTheCacheWasClearedDoesNotComeBack) {
    QTemporaryDir dir;
    QImage(2, 2, QImage::Format_ARGB32).save(dir.filePath("a.png"));
    game2d::ImageCache cache(dir.path() + "/");
    auto pending = cache.load("a.png");
    cache.clearCache();
    EXPECT_TRUE(QCoro::waitFor(std::move(pending)));
    EXPECT_FALSE(cache.fromCache("a.png"));
}

}  // namespace
