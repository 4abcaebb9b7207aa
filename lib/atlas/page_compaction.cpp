#include "atlas/page_compaction.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>

#include "atlas/region_bands.h"

namespace atlas {

namespace {

/// The rows of a region and the ring of pixels around it, read from its page; past the page's edge,
/// the nearest edge pixel. Rows inside the page are read in place.
class RingedRegion {
public:
    RingedRegion(const QImage& page, const QRect& bounds)
        : page_(page),
          area_(bounds.adjusted(-1, -1, 1, 1)),
          bytes_(page.depth() / 8),
          inside_(page.rect().contains(area_)) {}

    QSize size() const { return area_.size(); }
    std::size_t rowBytes() const { return std::size_t(area_.width() * bytes_); }

    /// Row `y` of the ringed area; `scratch` holds it when it has to be put together.
    const uchar* row(int y, std::vector<uchar>& scratch) const {
        const uchar* line = page_.constScanLine(std::clamp(area_.y() + y, 0, page_.height() - 1));
        if (inside_) return line + area_.x() * bytes_;
        scratch.resize(rowBytes());
        for (int x = 0; x < area_.width(); ++x) {
            const int from = std::clamp(area_.x() + x, 0, page_.width() - 1);
            std::memcpy(scratch.data() + x * bytes_, line + from * bytes_, std::size_t(bytes_));
        }
        return scratch.data();
    }

    size_t hash() const {
        std::vector<uchar> scratch;
        size_t seed = qHash(area_.size());
        for (int y = 0; y < area_.height(); ++y) seed = qHashBits(row(y, scratch), rowBytes(), seed);
        return seed;
    }

    bool samePixels(const RingedRegion& other) const {
        if (size() != other.size()) return false;
        std::vector<uchar> mine, theirs;
        for (int y = 0; y < area_.height(); ++y)
            if (std::memcmp(row(y, mine), other.row(y, theirs), rowBytes()) != 0) return false;
        return true;
    }

private:
    const QImage& page_;
    QRect area_;
    int bytes_;
    bool inside_;
};

/// The distinct ringed rectangles of a page, and which of them each rectangle uses.
struct Pieces {
    std::vector<RingedRegion> distinct;
    std::vector<std::size_t> pieceOf;  // by position in the list of rectangles
};

Pieces distinctPieces(const QImage& page, const std::vector<QRect>& rects) {
    Pieces pieces;
    QMultiHash<size_t, std::size_t> byHash;
    for (const QRect& rect : rects) {
        RingedRegion ringed(page, rect);
        const size_t hash = ringed.hash();
        std::optional<std::size_t> found;
        for (auto it = byHash.constFind(hash); it != byHash.constEnd() && it.key() == hash && !found; ++it)
            if (pieces.distinct[*it].samePixels(ringed)) found = *it;
        if (!found) {
            found = pieces.distinct.size();
            byHash.insert(hash, *found);
            pieces.distinct.push_back(ringed);
        }
        pieces.pieceOf.push_back(*found);
    }
    return pieces;
}

/// The indices of `sizes`, tallest first (of equal heights, widest first).
std::vector<std::size_t> shelfOrder(const std::vector<QSize>& sizes) {
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return sizes[a].height() != sizes[b].height() ? sizes[a].height() > sizes[b].height()
                                                      : sizes[a].width() > sizes[b].width();
    });
    return order;
}

/// Places rectangles of `sizes` in `order` on shelves of `width`; their positions and the height used.
std::pair<std::vector<QPoint>, int> packOnShelves(const std::vector<QSize>& sizes,
                                                  const std::vector<std::size_t>& order, int width) {
    std::vector<QPoint> at(sizes.size());
    int x = 0, y = 0, shelf = 0;
    for (const std::size_t i : order) {
        if (x > 0 && x + sizes[i].width() > width) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        at[i] = QPoint(x, y);
        x += sizes[i].width();
        shelf = std::max(shelf, sizes[i].height());
    }
    return {at, y + shelf};
}

struct ShelfPacking {
    int width;
    std::vector<QPoint> at;
    int height;
};

/// The shelf packing of `sizes` that takes the least area among widths from `narrowest` to `widest`,
/// no side longer than `longestSide` (unless even the widest needs it); of equal areas, the widest.
/// A few large pieces on a wide page leave most of its last shelf empty; a narrower page holds them
/// on shelves that are full.
ShelfPacking packInSmallestArea(const std::vector<QSize>& sizes, int narrowest, int widest, int longestSide) {
    const std::vector<std::size_t> order = shelfOrder(sizes);
    auto [at, height] = packOnShelves(sizes, order, widest);
    ShelfPacking best{widest, std::move(at), height};
    constexpr int kTries = 64;
    for (int i = kTries - 1; i >= 0; --i) {
        const int width = narrowest + int(qint64(widest - narrowest) * i / kTries);
        if (width >= widest) continue;
        auto [placed, used] = packOnShelves(sizes, order, width);
        if (used > longestSide || qint64(width) * used >= qint64(best.width) * best.height) continue;
        best = ShelfPacking{width, std::move(placed), used};
    }
    return best;
}

/// The value unused parts of a new page hold: a clear palette entry, or clear.
uint clearValue(const QImage& page) {
    const QList<QRgb> colours = page.colorTable();
    for (qsizetype i = 0; i < colours.size(); ++i)
        if (qAlpha(colours[i]) == 0) return uint(i);
    return 0;
}

/// Packs one page again, moving its regions (cut into bands of rows where `cutIntoBands` and that takes
/// less room); the page as given when that would not make it smaller.
QImage compactPage(const QImage& page, std::vector<AtlasRegion*>& regions, bool cutIntoBands) {
    if (page.isNull() || page.depth() < 8 || regions.empty()) return page;
    for (const AtlasRegion* region : regions)
        if (region->bounds.isEmpty() || !page.rect().contains(region->bounds)) return page;
    // The rectangles stored: each region whole, or its bands; `first[r]` is region r's first.
    std::vector<QRect> rects;
    std::vector<std::size_t> first;
    std::vector<std::vector<AtlasRegion::Band>> bands(regions.size());
    for (std::size_t r = 0; r < regions.size(); ++r) {
        first.push_back(rects.size());
        if (cutIntoBands && regions[r]->rotation == 0) bands[r] = regionBands(page, regions[r]->bounds);
        if (bands[r].empty()) rects.push_back(regions[r]->bounds);
        for (const AtlasRegion::Band& band : bands[r]) rects.push_back(band.bounds);
    }
    const Pieces pieces = distinctPieces(page, rects);
    std::vector<QSize> sizes;
    int widest = 1;
    for (const RingedRegion& piece : pieces.distinct) {
        sizes.push_back(piece.size());
        widest = std::max(widest, piece.size().width());
    }
    const auto [width, at, height] = packInSmallestArea(sizes, widest, std::max(page.width(), widest),
                                                        std::max(page.width(), page.height()));
    // Bands are drawn from 16-bit page coordinates: a page they would not fit is packed with regions whole.
    if (cutIntoBands && std::max(width, height) > std::numeric_limits<std::int16_t>::max())
        return compactPage(page, regions, false);
    if (qint64(width) * height >= qint64(page.width()) * page.height()) return page;

    QImage packed(width, height, page.format());
    packed.setColorTable(page.colorTable());
    packed.fill(clearValue(page));
    const int bytes = page.depth() / 8;
    std::vector<uchar> scratch;
    for (std::size_t i = 0; i < pieces.distinct.size(); ++i) {
        const RingedRegion& piece = pieces.distinct[i];
        for (int y = 0; y < piece.size().height(); ++y)
            std::memcpy(packed.scanLine(at[i].y() + y) + at[i].x() * bytes, piece.row(y, scratch),
                        piece.rowBytes());
    }
    std::vector<QPoint> placed;  // by rectangle, where its pixels lie on the new page
    for (std::size_t i = 0; i < rects.size(); ++i) placed.push_back(at[pieces.pieceOf[i]] + QPoint(1, 1));
    for (std::size_t r = 0; r < regions.size(); ++r) {
        regions[r]->bands = bands[r];
        for (std::size_t b = 0; b < bands[r].size(); ++b)
            regions[r]->bands[b].bounds.moveTopLeft(placed[first[r] + b]);
        // A cut region's own rectangle keeps only its size; it is put where its first band lies.
        regions[r]->bounds.moveTopLeft(bands[r].empty() ? placed[first[r]]
                                                        : placed[first[r]] - bands[r][0].inRegion);
    }
    return packed;
}

}  // namespace

CompactedAtlas compactPages(const AtlasData& data, const QHash<QString, QImage>& pages, bool cutIntoBands) {
    CompactedAtlas out{data, pages};
    for (std::size_t p = 0; p < out.data.pages.size(); ++p) {
        AtlasPage& page = out.data.pages[p];
        const auto image = pages.constFind(page.imagePath);
        if (image == pages.constEnd()) continue;
        std::vector<AtlasRegion*> regions;
        for (AtlasRegion& region : out.data.regions)
            if (region.page == int(p)) regions.push_back(&region);
        const QImage packed = compactPage(*image, regions, cutIntoBands);
        if (packed.cacheKey() == image->cacheKey()) continue;
        page.size = packed.size();
        out.pages.insert(page.imagePath, packed);
    }
    return out;
}

}  // namespace atlas
