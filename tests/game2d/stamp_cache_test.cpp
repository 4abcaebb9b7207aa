// The shared cache of small shapes: one rendering per key, keys kept apart by shape, colour and
// size, and stamps too large to keep still handed out.
#include "game2d/stamp_cache.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

using game2d::cachedStamp;
using game2d::StampKey;
using game2d::stampShape;

QImage filled(int side, QRgb colour) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

TEST(StampCache, rendersEachKeyOnceAndKeepsKeysApart) {
    // The cache outlives a single test, so the shape names used here must stay unique to it: a key
    // already cached elsewhere would leave `renders` at 0.
    const StampKey key{.shape = stampShape("tst1"), .colour = 0xff102030, .sizes = {3, 4}};
    int renders = 0;
    const auto render = [&] {
        ++renders;
        return filled(4, 0xff102030);
    };
    const QImage first = cachedStamp(key, render);
    const QImage again = cachedStamp(key, render);
    EXPECT_EQ(renders, 1);
    // Copies of a QImage share one cacheKey until one is modified, so equal keys rule out a second
    // image with the same pixels.
    EXPECT_EQ(again.cacheKey(), first.cacheKey()) << "the copy shares the cached pixels";

    // Each key differs from `key` in one field only, so a field left out of the lookup would show
    // as a missing render.
    const StampKey others[] = {
        {.shape = stampShape("tst2"), .colour = 0xff102030, .sizes = {3, 4}},
        {.shape = stampShape("tst1"), .colour = 0xff102031, .sizes = {3, 4}},
        {.shape = stampShape("tst1"), .colour = 0xff102030, .sizes = {3, 5}},
    };
    for (const StampKey& other : others) cachedStamp(other, render);
    // One render for `key` plus three for the others.
    EXPECT_EQ(renders, 4);
}

TEST(StampCache, aStampLargerThanTheCacheIsHandedOutButNotKept) {
    const StampKey key{.shape = stampShape("tst3"), .sizes = {1}};
    int renders = 0;
    const auto render = [&] {
        ++renders;
        // 2048 * 2048 pixels at 4 bytes each.
        return filled(2048, 0xffffffff);  // 16 MB
    };
    EXPECT_EQ(cachedStamp(key, render).pixel(2047, 2047), 0xffffffffu);
    cachedStamp(key, render);
    EXPECT_EQ(renders, 2);
}

}  // namespace
