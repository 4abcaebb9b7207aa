// Fuzz target: a page image from outside, read a few rows at a time, opens only when the toolkit's decode
// allows it, reads the pixels that decode gives, and packs as the page decoded whole packs.
// The input is a count of regions (its first byte, modulo 9), each as four bytes (x, y, width, height),
// then the PNG file.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "atlas/page_compaction.h"
#include "atlas/png_page_rows.h"
#include "game2d/image_cache.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

const QString kPage = QStringLiteral("page.png");

/// The file the page is written to, one per process.
const QString& pagePath() {
    static const QString path =
        QDir::tempPath() + QStringLiteral("/virnak-png-page-rows-fuzz-%1.png").arg(QCoreApplication::applicationPid());
    return path;
}

/// Reads every row of `rows` and compares it with the page decoded whole; false when a row cannot be read.
bool readsAsDecoded(atlas::PageRows& rows, const QImage& decoded) {
    QImage read(rows.size(), rows.format());
    if (!rows.read(read, 0, read.height())) return false;
    const std::size_t bytes = std::size_t(read.width()) * std::size_t(read.depth() / 8);
    for (int y = 0; y < read.height(); ++y) check(std::memcmp(read.constScanLine(y), decoded.constScanLine(y), bytes) == 0);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A small allocation limit keeps each run short; the reader must follow whichever limit is set.
    QImageReader::setAllocationLimit(4);
    if (size < 1) return 0;
    const std::size_t regionCount = data[0] % 9;
    if (size < 1 + 4 * regionCount) return 0;
    atlas::AtlasData atlasData;
    atlasData.pages.push_back(atlas::AtlasPage{kPage, {}, {}, {}, {}, false, {}});
    for (std::size_t i = 0; i < regionCount; ++i) {
        const std::uint8_t* r = data + 1 + 4 * i;
        atlas::AtlasRegion region;
        region.name = QStringLiteral("r%1").arg(i % 3);
        region.bounds = QRect(r[0], r[1], r[2], r[3]);
        region.originalSize = region.bounds.size();
        atlasData.regions.push_back(region);
    }
    const std::size_t header = 1 + 4 * regionCount;
    QFile file(pagePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data + header), qint64(size - header));
    file.close();

    const std::unique_ptr<atlas::PageRows> rows = atlas::openPngPageRows(pagePath());
    const QImage decoded = game2d::ImageCache::decodeFile(pagePath());
    if (!rows) return 0;
    // What the reader opens, the toolkit's decode does not refuse for its size.
    check(qint64(rows->size().width()) * 4 * rows->size().height() <= qint64(QImageReader::allocationLimit()) << 20);
    // A file the toolkit cannot decode (cut short, a broken chunk after the rows) may still give its rows.
    if (decoded.isNull()) return 0;
    check(rows->size() == decoded.size() && rows->format() == decoded.format());
    check(rows->colorTable() == decoded.colorTable());
    if (!readsAsDecoded(*rows, decoded)) return 0;

    const atlas::RowsCompaction fromRows = atlas::compactPagesFromRows(
        atlasData, [](const atlas::AtlasPage&) { return atlas::openPngPageRows(pagePath()); });
    if (!fromRows.unpacked.isEmpty()) return 0;
    const atlas::CompactedAtlas whole = atlas::compactPages(atlasData, {{kPage, decoded}}, true);
    check(fromRows.atlas.pages.value(kPage) == whole.pages.value(kPage));
    for (std::size_t i = 0; i < regionCount; ++i)
        check(fromRows.atlas.data.regions[i].bounds == whole.data.regions[i].bounds &&
              fromRows.atlas.data.regions[i].bands == whole.data.regions[i].bands);
    return 0;
}
