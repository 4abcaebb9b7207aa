// Where a frame differs from the one before, in tiles joined along their band.
#include "game2d/changed_region.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// `expected` holds whole tiles, not the changed pixels themselves, cut off where the frame ends.
struct Change {
    const char* what;
    QSize size;
    std::vector<QPoint> changedPixels;
    std::vector<QRect> expected;
};

TEST(FrameChanges, givesTheTilesWherePixelsDifferJoinedAlongTheirBand) {
    // With tiles of 32, a 100 x 70 frame has columns from 0, 32, 64 and 96 (the last 4 wide) and
    // bands from 0, 32 and 64 (the last 6 high). Pixels (1, 40) and (33, 63) fall in neighbouring
    // tiles of the band at 32, which join into one rectangle 64 wide.
    const std::vector<Change> cases = {
        {"alike", {100, 70}, {}, {}},
        {"one pixel", {100, 70}, {{40, 5}}, {{32, 0, 32, 32}}},
        {"side by side in a band", {100, 70}, {{1, 40}, {33, 63}}, {{0, 32, 64, 32}}},
        {"apart in a band", {100, 70}, {{1, 40}, {70, 40}}, {{0, 32, 32, 32}, {64, 32, 32, 32}}},
        {"in the last, narrower column and shorter band", {100, 70}, {{99, 69}}, {{96, 64, 4, 6}}},
        {"first and last pixel of a row", {100, 70}, {{0, 33}, {99, 33}}, {{0, 32, 32, 32}, {96, 32, 4, 32}}},
        {"the odd pixel closing a row of an odd width", {99, 40}, {{98, 3}}, {{96, 0, 3, 32}}},
    };
    for (const Change& c : cases) {
        QImage before(c.size, QImage::Format_RGB32);
        before.fill(qRgb(10, 20, 30));
        QImage after = before.copy();
        // Only blue changes, from 30 to 31, so the smallest possible difference must count.
        for (const QPoint& p : c.changedPixels) after.setPixel(p, qRgb(10, 20, 31));
        game2d::FrameChanges changes(32);
        EXPECT_EQ(changes.next(before), QRegion(before.rect()))
            << c.what << ": the first frame is new everywhere";
        QRegion expected;
        for (const QRect& r : c.expected) expected += r;
        EXPECT_EQ(changes.next(after), expected) << c.what;
        // Each call compares with the frame of the call before, not with the first one, so
        // repeating `after` leaves nothing changed.
        EXPECT_EQ(changes.next(after), QRegion()) << c.what << ": the same frame again";
    }
}

// Each pixel of a frame of noise changed on its own, in turn, and back: every change is found, in its tile.
// The frame's last column is 13 pixels wide: a full run of eight, two words, then an odd pixel.
TEST(FrameChanges, findsEveryPixelThatChangedAlone) {
    QImage frame(77, 40, QImage::Format_RGB32);
    // A fixed seed gives the same noise on every run, so a failing pixel can be found again.
    std::mt19937 random(5);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) frame.setPixel(x, y, QRgb(random()) | 0xff000000u);
    game2d::FrameChanges changes(32);
    // This makes the noise the frame to compare with. Without it the first changed pixel would
    // report the whole 77 x 40 frame and fail the tile size check below.
    changes.next(frame);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb was = frame.pixel(x, y);
            // The bit runs from 0 to 23, through blue, green and red, and leaves alpha at 255:
            // pixel (10, 5) flips bit 15, the highest of green.
            frame.setPixel(x, y, was ^ (1u << ((x + y) % 24)));  // one bit, in any channel
            const QRegion found = changes.next(frame);
            ASSERT_EQ(found.rectCount(), 1) << x << "," << y;
            ASSERT_TRUE(found.contains(QPoint(x, y))) << x << "," << y;
            // One rectangle no larger than a full tile: a change must not spread to its
            // neighbours.
            ASSERT_EQ(found.boundingRect().width() * found.boundingRect().height() <= 32 * 32, true);
            frame.setPixel(x, y, was);
            // Putting the pixel back is itself a change from the last frame given. This call also
            // leaves the plain noise as the frame to compare with, so the next pixel is again the
            // only difference.
            ASSERT_EQ(changes.next(frame), found) << "back as it was: the same tile again";
        }
}

// All frames here are black, so a reported region comes from the new size or from `forget`, not
// from differing pixels. After the size changes, the taller frame is the one compared with, and
// repeating it gives an empty region.
TEST(FrameChanges, isTheWholeFrameWhereItCannotBeCompared) {
    game2d::FrameChanges changes(32);
    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(Qt::black);
    changes.next(frame);
    QImage taller(64, 56, QImage::Format_RGB32);
    taller.fill(Qt::black);
    EXPECT_EQ(changes.next(taller), QRegion(0, 0, 64, 56)) << "another size";
    EXPECT_EQ(changes.next(taller), QRegion());
    changes.forget();
    EXPECT_EQ(changes.next(taller), QRegion(0, 0, 64, 56)) << "forgotten";
}

}  // namespace
