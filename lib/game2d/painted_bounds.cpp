#include "game2d/painted_bounds.h"

#include <QHash>
#include <algorithm>
#include <climits>
#include <cstdint>

namespace game2d {

PaintedBounds paintedBounds(const uchar* bits, qsizetype stride, int w, int h) {
    int iMin = INT_MAX, iMax = INT_MIN, jMin = INT_MAX, jMax = INT_MIN;
    int sumMin = INT_MAX, sumMax = INT_MIN, diffMin = INT_MAX, diffMax = INT_MIN;
    for (int j = 0; j < h; ++j) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(bits + j * stride);
        int first = 0;
        while (first < w && row[first] == 0) ++first;
        if (first == w) continue;
        int last = w - 1;
        while (row[last] == 0) --last;
        iMin = std::min(iMin, first);
        iMax = std::max(iMax, last);
        jMin = std::min(jMin, j);
        jMax = j;
        sumMin = std::min(sumMin, first + j);
        sumMax = std::max(sumMax, last + j);
        diffMin = std::min(diffMin, first - j);
        diffMax = std::max(diffMax, last - j);
    }
    PaintedBounds b;
    if (jMax == INT_MIN) return b;
    // A sample at (u, v) reads the texels floor(u - 0.5) and the next across, and likewise down, so texel
    // (i, j) is read from u in [i - 0.5, i + 1.5) and v in [j - 0.5, j + 1.5).
    b.empty = false;
    b.uMin = iMin - 0.5;
    b.uMax = iMax + 1.5;
    b.vMin = jMin - 0.5;
    b.vMax = jMax + 1.5;
    b.sumMin = sumMin - 1.0;
    b.sumMax = sumMax + 3.0;
    b.diffMin = diffMin - 2.0;
    b.diffMax = diffMax + 2.0;
    return b;
}

namespace {

struct BoundsKey {
    qint64 image;
    QRect source;
    int reduction;
    bool operator==(const BoundsKey&) const = default;
};

size_t qHash(const BoundsKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.image, k.source.x(), k.source.y(), k.source.width(), k.source.height(),
                      k.reduction);
}

/// Keys a thread keeps at most; past them it starts again (images replaced leave theirs behind).
constexpr qsizetype kMaxKept = 16384;

}  // namespace

PaintedBounds keptPaintedBounds(qint64 imageKey, const QRect& source, int reduction, const uchar* bits,
                                qsizetype stride, int w, int h) {
    // Per thread, without a lock: a batch looks up every sprite, and batches are drawn by one thread.
    thread_local QHash<BoundsKey, PaintedBounds> kept;
    const BoundsKey key{imageKey, source, reduction};
    if (const auto found = kept.constFind(key); found != kept.cend()) return *found;
    if (kept.size() >= kMaxKept) kept.clear();
    return *kept.insert(key, paintedBounds(bits, stride, w, h));
}

}  // namespace game2d
