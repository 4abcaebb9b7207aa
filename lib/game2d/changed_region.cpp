#include "game2d/changed_region.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace game2d {

QRegion changedRegion(const QImage& before, const QImage& after, int tile) {
    if (before.size() != after.size() || before.format() != after.format() || before.depth() != 32)
        return QRegion(after.rect());
    const int width = after.width(), height = after.height();
    const int columns = (width + tile - 1) / tile;
    const std::size_t rowBytes = std::size_t(width) * 4;
    std::vector<char> changed(static_cast<std::size_t>(columns));
    QRegion region;
    for (int top = 0; top < height; top += tile) {
        const int bottom = std::min(top + tile, height);
        std::fill(changed.begin(), changed.end(), 0);
        int left = columns;  // tiles of the band not yet found changed
        for (int y = top; y < bottom && left > 0; ++y) {
            const uchar* a = before.constScanLine(y);
            const uchar* b = after.constScanLine(y);
            // Most rows of a frame at rest are alike whole; a row that differs is compared tile by tile.
            if (std::memcmp(a, b, rowBytes) == 0) continue;
            for (int c = 0; c < columns; ++c) {
                if (changed[std::size_t(c)]) continue;
                const std::size_t from = std::size_t(c) * std::size_t(tile) * 4;
                const std::size_t bytes = std::min(std::size_t(tile) * 4, rowBytes - from);
                if (std::memcmp(a + from, b + from, bytes) != 0) changed[std::size_t(c)] = 1, --left;
            }
        }
        for (int c = 0; c < columns;) {
            if (!changed[std::size_t(c)]) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < columns && changed[std::size_t(c)]) ++c;
            region += QRect(first * tile, top, std::min(c * tile, width) - first * tile, bottom - top);
        }
    }
    return region;
}

}  // namespace game2d
