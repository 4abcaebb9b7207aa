#include "atlas/page_compaction.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

#include "atlas/region_bands.h"

namespace atlas {

namespace {

/// Rows of a page held while the regions on them are read: the whole page, or one strip of its rows.
struct Strip {
    const QImage& rows;
    int top;  // the page's row that is the strip's first
    QSize page;
};

/// The pixels of `bounds` and the ring around them, read from `strip` (which holds all of those rows
/// that lie on the page) into `out`, row after row; past the page's edge, the nearest edge pixel.
void readRinged(const Strip& strip, const QRect& bounds, std::vector<uchar>& out) {
    const QRect area = bounds.adjusted(-1, -1, 1, 1);
    const int bytes = strip.rows.depth() / 8;
    const std::size_t rowBytes = std::size_t(area.width() * bytes);
    out.resize(rowBytes * std::size_t(area.height()));
    const bool inside = area.left() >= 0 && area.right() < strip.page.width();
    for (int y = 0; y < area.height(); ++y) {
        const uchar* line =
            strip.rows.constScanLine(std::clamp(area.y() + y, 0, strip.page.height() - 1) - strip.top);
        uchar* to = out.data() + rowBytes * std::size_t(y);
        if (inside) {
            std::memcpy(to, line + area.x() * bytes, rowBytes);
            continue;
        }
        for (int x = 0; x < area.width(); ++x) {
            const int from = std::clamp(area.x() + x, 0, strip.page.width() - 1);
            std::memcpy(to + x * bytes, line + from * bytes, std::size_t(bytes));
        }
    }
}

/// One copy of each distinct ringed rectangle read so far. The copies lie one after another in large
/// blocks: a page's hundreds of frames take a few allocations, all handed back whole once it is packed.
class DistinctPieces {
public:
    struct Piece {
        const uchar* rows;  // one after another, without padding
        QSize size;
        std::size_t rowBytes;
    };

    /// The index of the copy holding the pixels of `bounds` and its ring, read from `strip`; added when
    /// none does yet.
    std::size_t add(const Strip& strip, const QRect& bounds) {
        readRinged(strip, bounds, scratch_);
        const QSize size = bounds.size() + QSize(2, 2);
        const size_t hash = qHashBits(scratch_.data(), scratch_.size(), qHash(size));
        for (auto it = byHash_.constFind(hash); it != byHash_.constEnd() && it.key() == hash; ++it)
            if (pieces_[*it].size == size &&
                std::memcmp(pieces_[*it].rows, scratch_.data(), scratch_.size()) == 0)
                return *it;
        uchar* copy = allocate(scratch_.size());
        std::memcpy(copy, scratch_.data(), scratch_.size());
        byHash_.insert(hash, pieces_.size());
        pieces_.push_back({copy, size, std::size_t(size.width() * strip.rows.depth() / 8)});
        return pieces_.size() - 1;
    }

    const Piece& operator[](std::size_t i) const { return pieces_[i]; }
    std::size_t size() const { return pieces_.size(); }

private:
    static constexpr std::size_t kBlockBytes = 1 << 20;

    uchar* allocate(std::size_t bytes) {
        if (bytes > kBlockBytes / 4) return blocks_.emplace_back(new uchar[bytes]).get();
        if (!open_ || used_ + bytes > kBlockBytes) {
            open_ = blocks_.emplace_back(new uchar[kBlockBytes]).get();
            used_ = 0;
        }
        used_ += bytes;
        return open_ + used_ - bytes;
    }

    std::vector<Piece> pieces_;
    QMultiHash<size_t, std::size_t> byHash_;
    std::vector<uchar> scratch_;
    std::vector<std::unique_ptr<uchar[]>> blocks_;
    uchar* open_ = nullptr;  // the block copies are added to
    std::size_t used_ = 0;
};

/// How one region is stored: whole or as its bands, and the copy each stored rectangle uses.
struct StoredRegion {
    std::vector<AtlasRegion::Band> bands;
    std::vector<std::size_t> copies;  // the region's, or one per band
};

/// Reads a region from the strip that holds its rows (bands in page coordinates).
StoredRegion storeRegion(const Strip& strip, const AtlasRegion& region, bool cutIntoBands,
                         DistinctPieces& pieces) {
    StoredRegion stored;
    const QRect inStrip = region.bounds.translated(0, -strip.top);
    if (cutIntoBands && region.rotation == 0) stored.bands = regionBands(strip.rows, inStrip);
    for (AtlasRegion::Band& band : stored.bands) band.bounds.translate(0, strip.top);
    if (stored.bands.empty()) stored.copies.push_back(pieces.add(strip, region.bounds));
    for (const AtlasRegion::Band& band : stored.bands)
        stored.copies.push_back(pieces.add(strip, band.bounds));
    return stored;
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

/// The regions of a page stored as read, and the page they go on.
struct ReadPage {
    QSize size;
    QImage::Format format;
    QList<QRgb> colours;
    std::vector<StoredRegion> regions;  // as the page's regions
    DistinctPieces pieces;
};

enum class Packed { done, notSmaller, tooLargeForBands };

/// Puts the distinct pieces of `read` on a new page, tightly, and moves `regions` to where their pixels
/// now lie. The pieces are placed in the order their first use has in the list of regions, as a page
/// read whole would place them.
Packed packRead(ReadPage& read, std::vector<AtlasRegion*>& regions, bool cutIntoBands, QImage& packed) {
    // Each distinct piece by its first use in the regions' order.
    std::vector<std::size_t> slotOf(read.pieces.size(), std::numeric_limits<std::size_t>::max());
    std::vector<std::size_t> pieceInSlot;
    for (const StoredRegion& stored : read.regions)
        for (const std::size_t copy : stored.copies)
            if (slotOf[copy] == std::numeric_limits<std::size_t>::max()) {
                slotOf[copy] = pieceInSlot.size();
                pieceInSlot.push_back(copy);
            }
    std::vector<QSize> sizes;
    int widest = 1;
    for (const std::size_t copy : pieceInSlot) {
        sizes.push_back(read.pieces[copy].size);
        widest = std::max(widest, sizes.back().width());
    }
    const QSize page = read.size;
    const ShelfPacking packing = packInSmallestArea(sizes, widest, std::max(page.width(), widest),
                                                    std::max(page.width(), page.height()));
    const int width = packing.width, height = packing.height;
    const std::vector<QPoint>& at = packing.at;
    // Bands are drawn from 16-bit page coordinates: a page they would not fit is packed with regions whole.
    if (cutIntoBands && std::max(width, height) > std::numeric_limits<std::int16_t>::max())
        return Packed::tooLargeForBands;
    if (qint64(width) * height >= qint64(page.width()) * page.height()) return Packed::notSmaller;

    QImage image(width, height, read.format);
    image.setColorTable(read.colours);
    image.fill(clearValue(image));
    for (std::size_t slot = 0; slot < pieceInSlot.size(); ++slot) {
        const DistinctPieces::Piece& piece = read.pieces[pieceInSlot[slot]];
        for (int y = 0; y < piece.size.height(); ++y)
            std::memcpy(image.scanLine(at[slot].y() + y) + at[slot].x() * image.depth() / 8,
                        piece.rows + piece.rowBytes * std::size_t(y), piece.rowBytes);
    }
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const StoredRegion& stored = read.regions[r];
        // Where a stored rectangle's pixels lie on the new page, inside its ring.
        auto placed = [&](std::size_t i) { return at[slotOf[stored.copies[i]]] + QPoint(1, 1); };
        regions[r]->bands = stored.bands;
        for (std::size_t b = 0; b < stored.bands.size(); ++b)
            regions[r]->bands[b].bounds.moveTopLeft(placed(b));
        // A cut region's own rectangle keeps only its size; it is put where its first band lies.
        regions[r]->bounds.moveTopLeft(stored.bands.empty() ? placed(0)
                                                            : placed(0) - stored.bands[0].inRegion);
    }
    packed = std::move(image);
    return Packed::done;
}

/// Whether every region lies on a page of `size`.
bool allOnPage(const std::vector<AtlasRegion*>& regions, QSize size) {
    return std::all_of(regions.begin(), regions.end(), [&](const AtlasRegion* region) {
        return !region->bounds.isEmpty() && QRect(QPoint(0, 0), size).contains(region->bounds);
    });
}

/// Packs one page again, moving its regions (cut into bands of rows where `cutIntoBands` and that takes
/// less room); the page as given when that would not make it smaller.
QImage compactPage(const QImage& page, std::vector<AtlasRegion*>& regions, bool cutIntoBands) {
    if (page.isNull() || page.depth() < 8 || regions.empty() || !allOnPage(regions, page.size())) return page;
    ReadPage read{page.size(), page.format(), page.colorTable(), {}, {}};
    const Strip whole{page, 0, page.size()};
    for (const AtlasRegion* region : regions)
        read.regions.push_back(storeRegion(whole, *region, cutIntoBands, read.pieces));
    QImage packed;
    switch (packRead(read, regions, cutIntoBands, packed)) {
        case Packed::done:
            return packed;
        case Packed::notSmaller:
            return page;
        case Packed::tooLargeForBands:
            return compactPage(page, regions, false);
    }
    return page;
}

/// The strips a page is read in: runs of rows where regions (with their rings) lie across each other,
/// each with the regions on it, top to bottom.
struct StripPlan {
    int top, bottom;  // rows, inclusive
    std::vector<std::size_t> regions;
};
std::vector<StripPlan> planStrips(const std::vector<AtlasRegion*>& regions, QSize page) {
    std::vector<std::size_t> order(regions.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    auto top = [&](std::size_t r) { return std::max(0, regions[r]->bounds.top() - 1); };
    auto bottom = [&](std::size_t r) { return std::min(page.height() - 1, regions[r]->bounds.bottom() + 1); };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return top(a) < top(b); });
    std::vector<StripPlan> strips;
    for (const std::size_t r : order) {
        if (strips.empty() || top(r) > strips.back().bottom) strips.push_back({top(r), bottom(r), {}});
        strips.back().bottom = std::max(strips.back().bottom, bottom(r));
        strips.back().regions.push_back(r);
    }
    return strips;
}

/// Packs one page again as compactPage does with bands, reading it from `rows` a strip at a time. None when
/// the rows cannot be read, a region lies off the page, or the packing would need the page whole (not
/// smaller, or too large to cut into bands).
std::optional<QImage> compactPageRows(PageRows& rows, std::vector<AtlasRegion*>& regions) {
    const QSize size = rows.size();
    const QImage::Format format = rows.format();
    if (regions.empty() || !allOnPage(regions, size) ||
        (format != QImage::Format_Indexed8 && format != QImage::Format_ARGB32_Premultiplied))
        return std::nullopt;
    ReadPage read{size, format, rows.colorTable(), std::vector<StoredRegion>(regions.size()), {}};
    int next = 0;  // the first row not read yet
    for (const StripPlan& plan : planStrips(regions, size)) {
        if (!rows.skip(plan.top - next)) return std::nullopt;
        QImage held(size.width(), plan.bottom - plan.top + 1, format);
        held.setColorTable(read.colours);
        if (!rows.read(held, 0, held.height())) return std::nullopt;
        next = plan.bottom + 1;
        const Strip strip{held, plan.top, size};
        for (const std::size_t r : plan.regions)
            read.regions[r] = storeRegion(strip, *regions[r], true, read.pieces);
    }
    QImage packed;
    if (packRead(read, regions, true, packed) != Packed::done) return std::nullopt;
    return packed;
}

/// The regions of `data` on page `p`, to be moved in place.
std::vector<AtlasRegion*> regionsOfPage(AtlasData& data, std::size_t p) {
    std::vector<AtlasRegion*> regions;
    for (AtlasRegion& region : data.regions)
        if (region.page == int(p)) regions.push_back(&region);
    return regions;
}

}  // namespace

CompactedAtlas compactPages(const AtlasData& data, const QHash<QString, QImage>& pages, bool cutIntoBands) {
    CompactedAtlas out{data, pages};
    for (std::size_t p = 0; p < out.data.pages.size(); ++p) {
        AtlasPage& page = out.data.pages[p];
        const auto image = pages.constFind(page.imagePath);
        if (image == pages.constEnd()) continue;
        std::vector<AtlasRegion*> regions = regionsOfPage(out.data, p);
        const QImage packed = compactPage(*image, regions, cutIntoBands);
        if (packed.cacheKey() == image->cacheKey()) continue;
        page.size = packed.size();
        out.pages.insert(page.imagePath, packed);
    }
    return out;
}

RowsCompaction compactPagesFromRows(const AtlasData& data, const PageRowsOpener& open) {
    RowsCompaction out{{data, {}}, {}};
    for (std::size_t p = 0; p < out.atlas.data.pages.size(); ++p) {
        AtlasPage& page = out.atlas.data.pages[p];
        std::vector<AtlasRegion*> regions = regionsOfPage(out.atlas.data, p);
        const std::unique_ptr<PageRows> rows = open(page);
        std::optional<QImage> packed = rows ? compactPageRows(*rows, regions) : std::nullopt;
        if (!packed) {
            out.unpacked.push_back(page.imagePath);
            continue;
        }
        page.size = packed->size();
        out.atlas.pages.insert(page.imagePath, std::move(*packed));
    }
    return out;
}

}  // namespace atlas
