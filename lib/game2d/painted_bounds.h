#pragma once

#include <QImage>
#include <QRect>

namespace game2d {

/// Where the painted texels of a source lie (those with any byte not zero), as limits of what a
/// bilinear sample reaching one of them can be at: u and v are texel coordinates (texel (i, j) covers
/// [i, i + 1) x [j, j + 1)), and the limits bound u, v, u + v and u - v. A point outside any limit samples
/// only clear texels. The two diagonals cut the corners off round shapes, which turned sprites need.
struct PaintedBounds {
    bool empty = true;  // no texel is painted
    double uMin = 0, uMax = 0, vMin = 0, vMax = 0;
    double sumMin = 0, sumMax = 0;    // of u + v
    double diffMin = 0, diffMax = 0;  // of u - v
};

/// The bounds of the `w` x `h` texels at `bits`, rows `stride` bytes apart (32 bits a texel).
PaintedBounds paintedBounds(const uchar* bits, qsizetype stride, int w, int h);

/// paintedBounds of `texels`, the rectangle `source` of the image with cache key `imageKey` reduced
/// `reduction` times, kept per thread and handed out again for the same key.
PaintedBounds keptPaintedBounds(qint64 imageKey, const QRect& source, int reduction, const uchar* bits,
                                qsizetype stride, int w, int h);

}  // namespace game2d
