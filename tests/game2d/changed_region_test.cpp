// Where two frames differ, in tiles joined along their band.
#include "game2d/changed_region.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Change {
    const char* what;
    QSize size;
    std::vector<QPoint> changedPixels;
    std::vector<QRect> expected;
};

TEST(ChangedRegion, givesTheTilesWherePixelsDifferJoinedAlongTheirBand) {
    const std::vector<Change> cases = {
        {"alike", {100, 70}, {}, {}},
        {"one pixel", {100, 70}, {{40, 5}}, {{32, 0, 32, 32}}},
        {"side by side in a band", {100, 70}, {{1, 40}, {33, 63}}, {{0, 32, 64, 32}}},
        {"apart in a band", {100, 70}, {{1, 40}, {70, 40}}, {{0, 32, 32, 32}, {64, 32, 32, 32}}},
        {"in the last, narrower column and shorter band", {100, 70}, {{99, 69}}, {{96, 64, 4, 6}}},
        {"first and last pixel of a row", {100, 70}, {{0, 33}, {99, 33}}, {{0, 32, 32, 32}, {96, 32, 4, 32}}},
    };
    for (const Change& c : cases) {
        QImage before(c.size, QImage::Format_RGB32);
        before.fill(qRgb(10, 20, 30));
        QImage after = before.copy();
        for (const QPoint& p : c.changedPixels) after.setPixel(p, qRgb(10, 20, 31));
        QRegion expected;
        for (const QRect& r : c.expected) expected += r;
        EXPECT_EQ(game2d::changedRegion(before, after, 32), expected) << c.what;
    }
}

TEST(ChangedRegion, isTheWholeFrameWhereTheFramesCannotBeCompared) {
    QImage after(64, 48, QImage::Format_RGB32);
    after.fill(Qt::black);
    EXPECT_EQ(game2d::changedRegion(QImage(), after, 32), QRegion(0, 0, 64, 48)) << "no frame before";
    QImage smaller(64, 40, QImage::Format_RGB32);
    smaller.fill(Qt::black);
    EXPECT_EQ(game2d::changedRegion(smaller, after, 32), QRegion(0, 0, 64, 48)) << "another size";
}

}  // namespace
