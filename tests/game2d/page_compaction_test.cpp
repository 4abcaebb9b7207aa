// Atlas pages packed again: repeated regions share one copy, every region keeps its pixels and the
// ring around them, and pages that would not shrink are kept.
#include "atlas/page_compaction.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstring>
#include <memory>

#include "atlas/region_bands.h"

namespace {

/// A region's pixels with the ring around it, the nearest edge pixel past the page's edge.
QImage ringOf(const QImage& page, const QRect& bounds) {
    // One pixel is added on each side, so `out` pixel (1, 1) is the region's own top left. ARGB32
    // lets rings from palette pages and premultiplied pages be compared as plain colours.
    QImage out(bounds.width() + 2, bounds.height() + 2, QImage::Format_ARGB32);
    // Clamping makes a region at the edge repeat it: for bounds at x = 0, column 0 of the ring
    // asks for page column -1 and gets column 0.
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y,
                         page.pixel(std::clamp(bounds.x() - 1 + x, 0, page.width() - 1),
                                    std::clamp(bounds.y() - 1 + y, 0, page.height() - 1)));
    return out;
}

// Only name, page and bounds are set; the bands stay empty, which means a whole, uncut region.
// `page` is an index into the pages of the AtlasData the region is put in.
atlas::AtlasRegion regionAt(const QString& name, int page, const QRect& bounds) {
    atlas::AtlasRegion region;
    region.name = name;
    region.page = page;
    region.bounds = bounds;
    return region;
}

/// A 64 x 64 palette page, clear but for the given filled rectangles of palette entries.
QImage palettePage(const std::vector<std::pair<QRect, int>>& fills, QSize size = {64, 64}) {
    QImage page(size, QImage::Format_Indexed8);
    page.setColorTable({qRgba(0, 0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
    // A new QImage has uninitialised pixels, so the page must be filled before the rectangles are
    // drawn. Entry 0 is the clear colour.
    page.fill(0);
    // Fills are painted in order and later ones win: {0,0,4,4} in 1 followed by {0,0,1,4} in 2
    // leaves column 0 green and columns 1 to 3 red. QRect's right and bottom are the last pixels
    // inside, hence `<=`.
    for (const auto& [rect, colour] : fills)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) page.setPixel(x, y, uint(colour));
    return page;
}

// Atlas data with a single page, "sheet.png", at index 0. `size` has to be the size of the image
// later given for that page, and a region naming page 1 needs its page pushed by the caller before
// packing.
atlas::AtlasData dataOf(const std::vector<atlas::AtlasRegion>& regions, QSize size = {64, 64}) {
    atlas::AtlasData data;
    data.pages.push_back(atlas::AtlasPage{QStringLiteral("sheet.png"), size, {}, {}, {}, false, {}});
    data.regions = regions;
    return data;
}

// Checks that regions kept their order, size and ringed pixels while their place on the page may
// have changed. It looks at one page only, so each region must lie on `pageName`. The ASSERT
// guards the indexing below, but it leaves just this helper: the calling test goes on.
void expectSameRings(const atlas::AtlasData& before, const QImage& oldPage,
                     const atlas::CompactedAtlas& after, const QString& pageName) {
    const QImage newPage = after.pages.value(pageName);
    ASSERT_EQ(before.regions.size(), after.data.regions.size());
    for (std::size_t i = 0; i < before.regions.size(); ++i) {
        const atlas::AtlasRegion& old = before.regions[i];
        const atlas::AtlasRegion& moved = after.data.regions[i];
        EXPECT_EQ(moved.bounds.size(), old.bounds.size()) << i;
        // The ring must really be on the new page. Otherwise ringOf would clamp at the new page's
        // edge and could make up the very pixels that the packing failed to copy.
        EXPECT_TRUE(newPage.rect().contains(moved.bounds.adjusted(-1, -1, 1, 1))) << i;
        EXPECT_EQ(ringOf(newPage, moved.bounds), ringOf(oldPage, old.bounds)) << "region " << i;
    }
}

// Sharing is decided by the ring as well as the region, because a filtered draw reads the
// neighbouring pixels too.
TEST(PageCompaction, repeatedRegionsShareOneCopyAndEveryRegionKeepsItsRing) {
    // Frames 0 and 2 are alike, ring included; frame 1 differs; frame 3 has frame 0's pixels but a
    // coloured neighbour in its ring, so it keeps a copy of its own.
    const QImage page = palettePage({{QRect(1, 1, 6, 6), 1},
                                     {QRect(11, 1, 6, 6), 2},
                                     {QRect(21, 41, 6, 6), 1},
                                     {QRect(40, 20, 6, 6), 1},
                                     {QRect(46, 20, 1, 1), 3}});
    // Frame 3's ring spans columns 39 to 46, so it takes in the blue pixel at (46, 20). Frame 0's
    // ring, columns 0 to 7, is clear all round.
    const atlas::AtlasData data =
        dataOf({regionAt("idle_E", 0, QRect(1, 1, 6, 6)), regionAt("idle_E", 0, QRect(11, 1, 6, 6)),
                regionAt("walk_E", 0, QRect(21, 41, 6, 6)), regionAt("hit_E", 0, QRect(40, 20, 6, 6))});
    const auto packed = atlas::compactPages(data, {{QStringLiteral("sheet.png"), page}});

    const QImage newPage = packed.pages.value(QStringLiteral("sheet.png"));
    ASSERT_EQ(newPage.format(), QImage::Format_Indexed8);
    // The same table in the same order lets palette indices be carried over unchanged.
    EXPECT_EQ(newPage.colorTable(), page.colorTable());
    EXPECT_EQ(packed.data.pages[0].size, newPage.size());
    // Each 6 x 6 frame takes 8 x 8 with its ring. Three in a row cover 24 x 8 = 192 pixels, where
    // two rows of two places would cover 16 x 16 = 256.
    EXPECT_EQ(newPage.size(), QSize(24, 8)) << "three 8 x 8 copies on one shelf, the page of least area";
    EXPECT_EQ(packed.data.regions[0].bounds, packed.data.regions[2].bounds);
    EXPECT_NE(packed.data.regions[0].bounds, packed.data.regions[1].bounds);
    EXPECT_NE(packed.data.regions[0].bounds, packed.data.regions[3].bounds);
    expectSameRings(data, page, packed, QStringLiteral("sheet.png"));
    EXPECT_EQ(packed.data.regions[0].name, QStringLiteral("idle_E"));
}

// The left column is green and the rest red, so the two index checks can tell a repeated left edge
// from a repeated top edge. With its ring the 4 x 4 region makes a 6 x 6 page, though two sides of
// that ring lie off the old page.
TEST(PageCompaction, aRegionAtThePageEdgeRepeatsItsEdgePixelsInItsRing) {
    QImage page = palettePage({{QRect(0, 0, 4, 4), 1}, {QRect(0, 0, 1, 4), 2}}, QSize(64, 32));
    const atlas::AtlasData data = dataOf({regionAt("idle_E", 0, QRect(0, 0, 4, 4))}, QSize(64, 32));
    const auto packed = atlas::compactPages(data, {{QStringLiteral("sheet.png"), page}});
    const QImage newPage = packed.pages.value(QStringLiteral("sheet.png"));
    ASSERT_EQ(newPage.size(), QSize(6, 6));
    const QRect moved = packed.data.regions[0].bounds;
    // Left of the region stands its column 0, entry 2; above its column 1 stands that column's top
    // pixel, entry 1.
    EXPECT_EQ(newPage.pixelIndex(moved.left() - 1, moved.top()), 2) << "the left edge repeated";
    EXPECT_EQ(newPage.pixelIndex(moved.left() + 1, moved.top() - 1), 1) << "the top edge repeated";
    expectSameRings(data, page, packed, QStringLiteral("sheet.png"));
}

// Regions that fill their page leave nothing to gain, and pages the packing cannot read are kept.
TEST(PageCompaction, pagesThatWouldNotShrinkOrCannotBeReadAreKept) {
    struct Case {
        const char* what;
        QImage page;
        std::vector<atlas::AtlasRegion> regions;
    };
    // Each pixel gets a colour of its own, so the two regions of the "full page" case cannot share
    // a copy. With their rings they need 8 + 8 by 8 pixels, exactly the 16 x 8 page.
    QImage argb(16, 8, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) argb.setPixel(x, y, qRgb(x * 16, y * 32, 0));
    QImage mono(16, 8, QImage::Format_Mono);
    mono.fill(1);
    const std::vector<Case> cases = {
        {"full page", argb, {regionAt("a", 0, QRect(1, 1, 6, 6)), regionAt("b", 0, QRect(9, 1, 6, 6))}},
        {"one bit a pixel", mono, {regionAt("a", 0, QRect(1, 1, 2, 2))}},
        {"region past the page", argb, {regionAt("a", 0, QRect(12, 4, 8, 8))}},
        {"no regions", argb, {}},
    };
    for (const Case& c : cases) {
        const atlas::AtlasData data = dataOf(c.regions, c.page.size());
        const auto packed = atlas::compactPages(data, {{QStringLiteral("sheet.png"), c.page}});
        // Equal cache keys show that the given image itself comes back, not a repacked or
        // converted image that happens to look the same.
        EXPECT_EQ(packed.pages.value(QStringLiteral("sheet.png")).cacheKey(), c.page.cacheKey()) << c.what;
        EXPECT_EQ(packed.data.pages[0].size, c.page.size()) << c.what;
        for (std::size_t i = 0; i < c.regions.size(); ++i)
            EXPECT_EQ(packed.data.regions[i].bounds, c.regions[i].bounds) << c.what;
    }
    // A page not decoded is left to whoever loads it.
    const atlas::AtlasData data = dataOf({regionAt("a", 0, QRect(1, 1, 2, 2))});
    // An image missing from the map is no error: the result simply has no entry for that page.
    EXPECT_TRUE(atlas::compactPages(data, {}).pages.isEmpty());
}

TEST(PageCompaction, eachPageIsPackedOnItsOwn) {
    const QImage first = palettePage({{QRect(1, 1, 6, 6), 1}});
    QImage second(64, 64, QImage::Format_ARGB32_Premultiplied);
    // The clear surroundings matter: the single blue pixel sits in the middle of the 5 x 5 region
    // at (28, 28), and with the ring the page comes to 7 x 7.
    second.fill(Qt::transparent);
    second.setPixel(30, 30, qRgba(0, 0, 255, 255));
    atlas::AtlasData data =
        dataOf({regionAt("a", 0, QRect(1, 1, 6, 6)), regionAt("b", 1, QRect(28, 28, 5, 5))});
    // Region "b" already names page 1, which dataOf does not make, so this page has to be added
    // before the packing.
    data.pages.push_back(atlas::AtlasPage{QStringLiteral("sheet2.png"), {64, 64}, {}, {}, {}, false, {}});
    const auto packed = atlas::compactPages(
        data, {{QStringLiteral("sheet.png"), first}, {QStringLiteral("sheet2.png"), second}});
    EXPECT_EQ(packed.data.regions[1].page, 1);
    // Pages of different formats are packed in one call, and each keeps its own format.
    EXPECT_EQ(packed.pages.value(QStringLiteral("sheet2.png")).format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(packed.pages.value(QStringLiteral("sheet2.png")).size(), QSize(7, 7));
    EXPECT_EQ(ringOf(packed.pages.value(QStringLiteral("sheet2.png")), packed.data.regions[1].bounds),
              ringOf(second, QRect(28, 28, 5, 5)));
    EXPECT_EQ(ringOf(packed.pages.value(QStringLiteral("sheet.png")), packed.data.regions[0].bounds),
              ringOf(first, QRect(1, 1, 6, 6)));
}

// Runs regionBands alone, without any packing. An empty result means the region is to stay whole.
TEST(RegionBands, aRegionIsCutOnlyWhereItsClearPixelsTakeRoom) {
    // A figure: a narrow head over wide arms over two legs, in a frame with clear corners.
    const std::vector<std::pair<QRect, int>> figure = {{QRect(20, 4, 8, 9), 1},
                                                       {QRect(10, 13, 28, 5), 2},
                                                       {QRect(18, 31, 4, 26), 3},
                                                       {QRect(26, 31, 4, 26), 3}};
    // RGB32 has no alpha, so there are no clear pixels to leave out, whatever the colours are.
    QImage opaque(64, 64, QImage::Format_RGB32);
    opaque.fill(Qt::red);
    struct Case {
        const char* name;
        QImage page;
        QRect region;
        bool cut;
    };
    // The cases that stay whole each fail for one reason. "off the page", for example, reaches to
    // 40 + 32 = 72 on a page 64 wide, and "filled" has no clear pixel inside the region.
    const Case cases[] = {
        {"figure", palettePage(figure), QRect(8, 2, 32, 58), true},
        {"figure on a full-colour page",
         palettePage(figure).convertToFormat(QImage::Format_ARGB32_Premultiplied), QRect(8, 2, 32, 58), true},
        {"no alpha", opaque, QRect(8, 2, 32, 58), false},
        {"clear", palettePage({}), QRect(8, 2, 32, 58), false},
        {"filled", palettePage({{QRect(8, 2, 32, 58), 1}}), QRect(8, 2, 32, 58), false},
        {"too small to pay", palettePage({{QRect(2, 2, 3, 3), 1}, {QRect(6, 6, 3, 3), 1}}), QRect(1, 1, 9, 9),
         false},
        {"off the page", palettePage(figure), QRect(40, 40, 32, 32), false},
        {"too tall to search", palettePage({{QRect(1, 1, 2, 1500), 1}, {QRect(1, 1, 60, 2), 1}}, {64, 1600}),
         QRect(0, 0, 64, 1600), false},
    };
    for (const Case& c : cases) {
        const std::vector<atlas::AtlasRegion::Band> bands = atlas::regionBands(c.page, c.region);
        EXPECT_EQ(!bands.empty(), c.cut) << c.name;
        // A region left whole has no bands to check, and the coverage check below would fail on
        // its coloured pixels.
        if (bands.empty()) continue;
        // Every pixel that is not clear lies in exactly one band, and the bands lie in the region
        // where their offsets say.
        for (int y = 0; y < c.region.height(); ++y)
            for (int x = 0; x < c.region.width(); ++x) {
                const QPoint at = c.region.topLeft() + QPoint(x, y);
                const int holders = int(std::count_if(
                    bands.begin(), bands.end(), [&](const auto& band) { return band.bounds.contains(at); }));
                // Checked for clear pixels too: bands that overlap would draw a half-clear pixel
                // twice and make it denser.
                EXPECT_LE(holders, 1) << c.name << " " << x << "," << y;
                // Clear pixels may lie in no band at all, since leaving them out is the gain.
                if (qAlpha(c.page.pixel(at)) != 0) EXPECT_EQ(holders, 1) << c.name << " " << x << "," << y;
            }
        for (const auto& band : bands) {
            EXPECT_TRUE(c.region.contains(band.bounds)) << c.name;
            // Here the bounds are in page coordinates and `inRegion` counts from the region's
            // corner: a band starting at the head, (20, 4), in the region at (8, 2) has the offset
            // (12, 2).
            EXPECT_EQ(band.bounds.topLeft(), c.region.topLeft() + band.inRegion) << c.name;
        }
    }
}

TEST(PageCompaction, aPageTooTallForBandCoordinatesKeepsItsRegionsWhole) {
    // 600 frames of a figure, a narrow head over a wide body, stacked on a page 60,000 rows tall, each
    // frame's pixels its own: packed in bands the page would still be taller than 16-bit coordinates
    // reach, so no region is cut.
    constexpr int kFrames = 600;
    // With its ring a region spans 14 x 100, its full share of the page, so only cutting into
    // bands could save room here.
    QImage page(14, kFrames * 100, QImage::Format_Indexed8);
    page.setColorTable({qRgba(0, 0, 0, 0), qRgb(255, 0, 0), qRgb(0, 0, 255)});
    page.fill(0);
    std::vector<atlas::AtlasRegion> regions;
    std::uint32_t noise = 1;
    for (int i = 0; i < kFrames; ++i) {
        // The head is 2 pixels wide on rows 10 to 39 and the body 10 wide on rows 40 to 89, a
        // shape that invites a cut.
        for (int y = 10; y < 90; ++y)
            for (int x = y < 40 ? 6 : 2; x < (y < 40 ? 8 : 12); ++x) {
                // A fixed seed gives the same page on each run; the unsigned product wraps by
                // design. The top bit picks entry 1 or 2, never the clear 0. Frames that were
                // alike would share copies, and the packed page would become short enough for
                // bands.
                noise = noise * 1664525u + 1013904223u;
                page.setPixel(x, i * 100 + y, 1 + (noise >> 31));
            }
        regions.push_back(regionAt("walk_E", 0, QRect(1, i * 100 + 1, 12, 98)));
    }
    const atlas::AtlasData data = dataOf(regions, page.size());
    const auto packed = atlas::compactPages(data, {{QStringLiteral("sheet.png"), page}}, true);
    // Bands were asked for with `true`, so it is the height of the page that keeps them away.
    for (const atlas::AtlasRegion& region : packed.data.regions) EXPECT_TRUE(region.bands.empty());
    expectSameRings(data, page, packed, QStringLiteral("sheet.png"));
}

}  // namespace

namespace {

/// The rows of an image in memory, read once from the top; notes the tallest strip read in `tallest`
/// and fails from row `failFrom` on.
class ImageRows final : public atlas::PageRows {
public:
    // The image is held by value. `tallest` is borrowed, may be null, and must outlive the reader.
    // A negative `failFrom` means that no row fails.
    ImageRows(QImage page, int failFrom, int* tallest)
        : page_(std::move(page)), failFrom_(failFrom), tallest_(tallest) {}
    QSize size() const override { return page_.size(); }
    QImage::Format format() const override { return page_.format(); }
    QList<QRgb> colorTable() const override { return page_.colorTable(); }
    // Copies the next `count` rows into `rows` from its row `at` down. Whole scan lines are
    // copied, so `rows` must have the page's width and format and at least `at + count` rows. On
    // failure neither `rows` nor the position changes.
    bool read(QImage& rows, int at, int count) override {
        // Noted before the read is tried, so a strip that fails counts as well. Skipped rows do
        // not count, as they are never held.
        if (tallest_) *tallest_ = std::max(*tallest_, count);
        if (!advance(count)) return false;
        // advance() has already moved past the strip, so its first row is `next_ - count`.
        for (int y = 0; y < count; ++y)
            std::memcpy(rows.scanLine(at + y), page_.constScanLine(next_ - count + y),
                        std::size_t(page_.bytesPerLine()));
        return true;
    }
    bool skip(int count) override { return advance(count); }

private:
    // The one place where the position moves, shared by reading and skipping, so rows are passed
    // once and in order. A step is refused whole if any of its rows is past the page or at
    // `failFrom_` or beyond: with 30, rows 0 to 29 can be passed, but a step of 8 from row 25
    // fails.
    bool advance(int count) {
        if (count < 0 || next_ + count > page_.height() || (failFrom_ >= 0 && next_ + count > failFrom_))
            return false;
        next_ += count;
        return true;
    }
    QImage page_;
    int failFrom_;
    int* tallest_;
    // The next row not yet read or skipped.
    int next_ = 0;
};

// The factory makes a new reader, starting at row 0, on each call. It gives the same image
// whichever page is asked for, so `data` should have one page.
atlas::RowsCompaction fromRows(const atlas::AtlasData& data, const QImage& page, int failFrom = -1,
                               int* tallest = nullptr) {
    return atlas::compactPagesFromRows(
        data, [&](const atlas::AtlasPage&) { return std::make_unique<ImageRows>(page, failFrom, tallest); });
}

}  // namespace

// A page read a strip of rows at a time packs as the page decoded whole, and only the rows of regions
// that lie across each other are held at once.
TEST(PageRowsCompaction, packsAsTheWholePageWhileHoldingOnlyStripsOfIt) {
    struct Case {
        const char* what;
        QImage page;
        std::vector<atlas::AtlasRegion> regions;
        // Rows in the tallest strip, rings included. In the first case "hit_E" needs rows 19 to 42
        // and "walk_E" rows 40 to 47; they overlap, so rows 19 to 47, 29 in all, are held
        // together. In the second, "a" needs 1 to 22 and "b" 14 to 35, which makes 35.
        int tallestStrip;
    };
    // setPixel stores a value as it is in this format, so the half-clear colours have to be
    // premultiplied first.
    QImage argb(64, 64, QImage::Format_ARGB32_Premultiplied);
    argb.fill(Qt::transparent);
    for (int y = 30; y < 40; ++y)
        for (int x = 5; x < 15; ++x) argb.setPixel(x, y, qPremultiply(qRgba(x * 16, y * 4, 90, 200)));
    // Rings are cut off at the page: the region at the top needs rows 0 to 4 and the one at the
    // bottom 59 to 63, five each. The full-colour region, rows 30 to 39, needs 29 to 40, which is
    // 12.
    const std::vector<Case> cases = {
        {"a repeat in a later strip, a frame with clear rows cut into bands",
         palettePage({{QRect(1, 1, 6, 6), 1},
                      {QRect(11, 1, 6, 6), 2},
                      {QRect(21, 41, 6, 6), 1},
                      {QRect(40, 20, 6, 2), 3},
                      {QRect(40, 40, 6, 2), 3}}),
         {regionAt("idle_E", 0, QRect(1, 1, 6, 6)), regionAt("idle_E", 0, QRect(11, 1, 6, 6)),
          regionAt("walk_E", 0, QRect(21, 41, 6, 6)), regionAt("hit_E", 0, QRect(40, 20, 6, 22))},
         29},
        {"regions lying across each other share a strip",
         palettePage({{QRect(2, 2, 8, 20), 1}, {QRect(20, 15, 8, 20), 2}, {QRect(40, 50, 8, 8), 3}}),
         {regionAt("a", 0, QRect(2, 2, 8, 20)), regionAt("b", 0, QRect(20, 15, 8, 20)),
          regionAt("c", 0, QRect(40, 50, 8, 8))},
         35},
        {"regions at the page's edges",
         palettePage({{QRect(0, 0, 4, 4), 1}, {QRect(0, 0, 1, 4), 2}, {QRect(60, 60, 4, 4), 3}}),
         {regionAt("a", 0, QRect(0, 0, 4, 4)), regionAt("b", 0, QRect(60, 60, 4, 4))},
         5},
        {"full colour", argb, {regionAt("a", 0, QRect(5, 30, 10, 10))}, 12},
    };
    for (const Case& c : cases) {
        const atlas::AtlasData data = dataOf(c.regions, c.page.size());
        // Packing from rows cuts bands by itself, so the whole page is packed with bands allowed
        // as well; without `true` the two could differ.
        const auto whole = atlas::compactPages(data, {{QStringLiteral("sheet.png"), c.page}}, true);
        int tallest = 0;
        const auto rows = fromRows(data, c.page, -1, &tallest);
        EXPECT_TRUE(rows.unpacked.isEmpty()) << c.what;
        const QImage packed = rows.atlas.pages.value(QStringLiteral("sheet.png"));
        EXPECT_EQ(packed, whole.pages.value(QStringLiteral("sheet.png"))) << c.what;
        EXPECT_EQ(packed.colorTable(), c.page.colorTable()) << c.what;
        EXPECT_EQ(rows.atlas.data.pages[0].size, packed.size()) << c.what;
        for (std::size_t i = 0; i < c.regions.size(); ++i) {
            EXPECT_EQ(rows.atlas.data.regions[i].bounds, whole.data.regions[i].bounds) << c.what << " " << i;
            EXPECT_EQ(rows.atlas.data.regions[i].bands, whole.data.regions[i].bands) << c.what << " " << i;
        }
        expectSameRings(data, c.page, rows.atlas, QStringLiteral("sheet.png"));
        // An exact count: a larger one means rows held without need, a smaller one means that
        // overlapping regions were not read together.
        EXPECT_EQ(tallest, c.tallestStrip) << c.what;
    }
}

// A page that cannot be packed from its rows is left, with its regions as given, for a whole decode.
TEST(PageRowsCompaction, leavesPagesItCannotPackFromRowsAsGiven) {
    // The second region needs rows 39 to 46, so with `failFrom` 30 the first region's rows can
    // still be read before the failure. The page must then be given up as a whole, with nothing
    // kept of the part already read.
    const QImage page = palettePage({{QRect(1, 1, 6, 6), 1}, {QRect(11, 40, 6, 6), 2}});
    // Distinct colours again, so two 8 x 8 ringed copies need the full 16 x 8 page.
    QImage full(16, 8, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x) full.setPixel(x, y, qRgb(x * 16, y * 32, 0));
    struct Case {
        const char* what;
        QImage page;
        std::vector<atlas::AtlasRegion> regions;
        int failFrom;
    };
    const std::vector<Case> cases = {
        {"a row that cannot be read",
         page,
         {regionAt("a", 0, QRect(1, 1, 6, 6)), regionAt("b", 0, QRect(11, 40, 6, 6))},
         30},
        {"a region past the page", page, {regionAt("a", 0, QRect(60, 60, 8, 8))}, -1},
        {"no smaller when packed",
         full,
         {regionAt("a", 0, QRect(1, 1, 6, 6)), regionAt("b", 0, QRect(9, 1, 6, 6))},
         -1},
    };
    for (const Case& c : cases) {
        const atlas::AtlasData data = dataOf(c.regions, c.page.size());
        const auto rows = fromRows(data, c.page, c.failFrom);
        EXPECT_EQ(rows.unpacked, QStringList{QStringLiteral("sheet.png")}) << c.what;
        // Unlike compactPages, which hands back the image it was given, there is no decoded image
        // to return here, so the page is only named in `unpacked`.
        EXPECT_TRUE(rows.atlas.pages.isEmpty()) << c.what;
        EXPECT_EQ(rows.atlas.data.pages[0].size, c.page.size()) << c.what;
        // Bounds must not have moved: they will be used with the page as it is on file.
        for (std::size_t i = 0; i < c.regions.size(); ++i)
            EXPECT_EQ(rows.atlas.data.regions[i].bounds, c.regions[i].bounds) << c.what;
    }
    const atlas::AtlasData data = dataOf({regionAt("a", 0, QRect(1, 1, 6, 6))});
    // A factory may return null for a page it cannot open; that page is reported like one whose
    // rows fail.
    const auto none = atlas::compactPagesFromRows(data, [](const atlas::AtlasPage&) { return nullptr; });
    EXPECT_EQ(none.unpacked, QStringList{QStringLiteral("sheet.png")}) << "no rows to read";
}
