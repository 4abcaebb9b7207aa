#include "game2d/changed_region.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace game2d {

namespace {

constexpr std::uint64_t kOdd = 0x9e3779b97f4a7c15ull;

/// One word into a lane of a tile's hash. Each step is one-to-one in the lane (an exclusive or, a product
/// with an odd number, a rotation), so a word that differs always leaves the lane different.
inline std::uint64_t mixIn(std::uint64_t lane, std::uint64_t word) {
    return std::rotl((lane ^ word) * kOdd, 31);
}

/// The hash of a tile's four lanes, one-to-one in each lane while the others stay.
inline std::uint64_t finish(const std::uint64_t* lanes) {
    return lanes[0] ^ std::rotl(lanes[1], 16) ^ std::rotl(lanes[2], 32) ^ std::rotl(lanes[3], 48);
}

/// One row of a tile, `pixels` long from `at`, into the tile's four lanes: two pixels a word, the words in
/// turn to each lane. The lanes stay in registers while the row runs (through memory, each step would wait
/// on the store before it).
void hashTileRow(std::uint64_t* lanes, const uchar* at, int pixels) {
    std::uint64_t l0 = lanes[0], l1 = lanes[1], l2 = lanes[2], l3 = lanes[3];
    const auto word = [at](int pixel) {
        std::uint64_t w;
        std::memcpy(&w, at + std::size_t(pixel) * 4, sizeof w);
        return w;
    };
    int k = 0;
    for (; k + 8 <= pixels; k += 8) {
        l0 = mixIn(l0, word(k));
        l1 = mixIn(l1, word(k + 2));
        l2 = mixIn(l2, word(k + 4));
        l3 = mixIn(l3, word(k + 6));
    }
    lanes[0] = l0, lanes[1] = l1, lanes[2] = l2, lanes[3] = l3;
    if (k == pixels) return;
    // A narrower tile at the frame's right edge: at most three words more, then perhaps an odd pixel.
    int next = 0;
    for (; k + 2 <= pixels; k += 2, ++next) lanes[next] = mixIn(lanes[next], word(k));
    if (k < pixels) {
        std::uint32_t pixel;
        std::memcpy(&pixel, at + std::size_t(k) * 4, sizeof pixel);
        lanes[next] = mixIn(lanes[next], pixel);
    }
}

}  // namespace

QRegion FrameChanges::next(const QImage& frame) {
    if (frame.depth() != 32) {
        hashes_.clear();
        return QRegion(frame.rect());
    }
    const int width = frame.width(), height = frame.height();
    const int columns = (width + tile_ - 1) / tile_, bands = (height + tile_ - 1) / tile_;
    const bool comparable = frame.size() == size_ && frame.format() == format_ &&
                            hashes_.size() == std::size_t(columns) * std::size_t(bands);
    if (!comparable) hashes_.assign(std::size_t(columns) * std::size_t(bands), 0);
    size_ = frame.size();
    format_ = frame.format();
    QRegion region;
    std::vector<std::uint64_t> lanes(std::size_t(columns) * 4);
    std::vector<char> changed(static_cast<std::size_t>(columns));
    for (int band = 0; band < bands; ++band) {
        const int top = band * tile_, bottom = std::min(top + tile_, height);
        for (std::size_t i = 0; i < lanes.size(); ++i) lanes[i] = i + 1;
        for (int y = top; y < bottom; ++y) {
            const uchar* row = frame.constScanLine(y);
            for (int c = 0; c < columns; ++c) {
                const int left = c * tile_;
                hashTileRow(lanes.data() + 4 * c, row + std::size_t(left) * 4, std::min(tile_, width - left));
            }
        }
        for (int c = 0; c < columns; ++c) {
            std::uint64_t& kept = hashes_[std::size_t(band) * std::size_t(columns) + std::size_t(c)];
            const std::uint64_t hash = finish(lanes.data() + 4 * c);
            changed[std::size_t(c)] = !comparable || hash != kept;
            kept = hash;
        }
        for (int c = 0; c < columns;) {
            if (!changed[std::size_t(c)]) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < columns && changed[std::size_t(c)]) ++c;
            region += QRect(first * tile_, top, std::min(c * tile_, width) - first * tile_, bottom - top);
        }
    }
    return region;
}

}  // namespace game2d
