// Fuzz target: atlas text from outside must read or be refused, never crash; the frames of an atlas
// read are placed in their frames, and its pages are packed again, a page read whole and read a strip
// of rows at a time giving the same packing.
#include <QImage>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "atlas/page_compaction.h"
#include "atlas/texture_atlas.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

/// A small palette page with clear stripes and repeated blocks, as the sheets' pages have.
QImage samplePage() {
    QImage page(40, 36, QImage::Format_Indexed8);
    page.setColorTable({qRgba(0, 0, 0, 0), qRgb(200, 40, 40), qRgb(40, 200, 40), qRgba(40, 40, 200, 128)});
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            page.scanLine(y)[x] = uchar(y % 9 < 2 || x % 13 < 3 ? 0 : 1 + (x / 4 + y / 6) % 3);
    return page;
}

/// The rows of an image in memory, read once from the top.
class ImageRows final : public atlas::PageRows {
public:
    explicit ImageRows(const QImage& page) : page_(page) {}
    QSize size() const override { return page_.size(); }
    QImage::Format format() const override { return page_.format(); }
    QList<QRgb> colorTable() const override { return page_.colorTable(); }
    bool read(QImage& rows, int at, int count) override {
        if (count < 0 || at < 0 || at + count > rows.height() || next_ + count > page_.height()) return false;
        for (int y = 0; y < count; ++y, ++next_)
            std::memcpy(rows.scanLine(at + y), page_.constScanLine(next_), std::size_t(page_.bytesPerLine()));
        return true;
    }
    bool skip(int count) override {
        if (count < 0 || next_ + count > page_.height()) return false;
        next_ += count;
        return true;
    }

private:
    const QImage& page_;
    int next_ = 0;
};

}  // namespace

// Every refused atlas logs a line on standard output; the fuzzer's own report goes to standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result = atlas::parseAtlas(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!result.atlas) return 0;
    const atlas::AtlasData& read = *result.atlas;
    // A few names only: every name of a long input would make the run quadratic.
    for (std::size_t i = 0; i < read.regions.size() && i < 8; ++i)
        (void)atlas::selectFrames(read.findRegions(read.regions[i].name));
    (void)read.extraValues(QStringLiteral("index"));
    for (const atlas::AtlasRegion& region : read.regions) (void)region.placementInFrame();
    if (read.regions.size() > 512) return 0;

    // Every page is the same small image: the regions decide what is packed.
    static const QImage page = samplePage();
    QHash<QString, QImage> pages;
    for (const atlas::AtlasPage& p : read.pages) pages.insert(p.imagePath, page);
    const atlas::CompactedAtlas whole = atlas::compactPages(read, pages, true);
    const atlas::RowsCompaction rows =
        atlas::compactPagesFromRows(read, [](const atlas::AtlasPage&) { return std::make_unique<ImageRows>(page); });
    check(whole.data.regions.size() == read.regions.size() && rows.atlas.data.regions.size() == read.regions.size());
    for (std::size_t p = 0; p < read.pages.size(); ++p) {
        const QString& path = read.pages[p].imagePath;
        if (rows.unpacked.contains(path)) continue;
        // Pages of one path are packed alike, each with its own regions: compare the last, as both keep it.
        if (std::count_if(read.pages.begin(), read.pages.end(),
                          [&](const atlas::AtlasPage& other) { return other.imagePath == path; }) > 1)
            continue;
        check(rows.atlas.pages.value(path) == whole.pages.value(path));
        for (std::size_t r = 0; r < read.regions.size(); ++r) {
            if (read.regions[r].page != int(p)) continue;
            const atlas::AtlasRegion& fromRows = rows.atlas.data.regions[r];
            const atlas::AtlasRegion& fromWhole = whole.data.regions[r];
            check(fromRows.bounds == fromWhole.bounds && fromRows.bands == fromWhole.bands);
            (void)fromRows.placementInFrame();
        }
    }
    return 0;
}
