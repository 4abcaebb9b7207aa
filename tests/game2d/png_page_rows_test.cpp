// PNG pages read a few rows at a time give the pixels the image cache's whole decode gives, and files
// that cannot be read so are refused.
#include "atlas/png_page_rows.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include "game2d/image_cache.h"

namespace {

/// A palette image whose entries include clear and translucent colours, with every entry used.
QImage palettePicture() {
    QImage image(37, 23, QImage::Format_Indexed8);
    image.setColorTable({qRgba(0, 0, 0, 0), qRgba(255, 0, 0, 128), qRgb(0, 200, 0), qRgba(10, 20, 250, 40)});
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, uint((x + 3 * y) % 4));
    return image;
}

/// A palette image with indices past its colour table, as a damaged or hostile file may hold.
QImage strayIndexPicture() {
    QImage image(16, 16, QImage::Format_Indexed8);
    // More than 16 entries, so that the file keeps a byte a pixel.
    QList<QRgb> colours;
    for (int i = 0; i < 20; ++i) colours.push_back(qRgb(i * 12, 200 - i * 9, 40));
    image.setColorTable(colours);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.scanLine(y)[x] = uchar((x * 17 + y * 5) % 256);
    return image;
}

QImage colourPicture() {
    QImage image(29, 17, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 8, y * 14, 77, (x * 31 + y * 7) % 256));
    return image;
}

}  // namespace

TEST(PngPageRows, readsPaletteAndColourPagesAsTheCacheDecodesThem) {
    QTemporaryDir dir;
    for (const QImage& picture : {palettePicture(), strayIndexPicture(), colourPicture()}) {
        const QString path = dir.filePath(QStringLiteral("page.png"));
        ASSERT_TRUE(picture.save(path, "PNG"));
        const QImage expected = game2d::ImageCache::decodeFile(path);
        const std::unique_ptr<atlas::PageRows> rows = atlas::openPngPageRows(path);
        ASSERT_TRUE(rows) << picture.format();
        EXPECT_EQ(rows->size(), expected.size());
        ASSERT_EQ(rows->format(), expected.format());
        EXPECT_EQ(rows->colorTable(), expected.colorTable());
        // Rows 0-4 read, 5-9 passed over, the rest read into the middle of a taller image.
        QImage read(expected.width(), expected.height() + 2, expected.format());
        read.setColorTable(expected.colorTable());
        read.fill(0);
        ASSERT_TRUE(rows->read(read, 0, 5));
        ASSERT_TRUE(rows->skip(5));
        ASSERT_TRUE(rows->read(read, 6, expected.height() - 10));
        for (int y = 0; y < expected.height(); ++y) {
            if (y >= 5 && y < 10) continue;
            const int at = y < 5 ? y : y - 4;
            EXPECT_EQ(std::memcmp(read.constScanLine(at), expected.constScanLine(y),
                                  std::size_t(expected.width() * expected.depth() / 8)),
                      0)
                << "row " << y << " of format " << picture.format();
        }
        EXPECT_FALSE(rows->skip(1)) << "past the last row";
    }
}

TEST(PngPageRows, refusesWhatItCannotReadAPageFrom) {
    QTemporaryDir dir;
    auto saved = [&](const QImage& image, const char* name) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    };
    QImage grey(8, 8, QImage::Format_Grayscale8);
    grey.fill(100);
    QImage opaque(8, 8, QImage::Format_RGB32);
    opaque.fill(qRgb(1, 2, 3));
    QFile text(dir.filePath(QStringLiteral("text.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image at all");
    text.close();
    const struct {
        const char* what;
        QString path;
    } refused[] = {
        {"grey", saved(grey, "grey.png")},
        {"colour without alpha", saved(opaque, "opaque.png")},
        {"not a PNG", text.fileName()},
        {"no file", dir.filePath(QStringLiteral("missing.png"))},
    };
    for (const auto& c : refused) EXPECT_FALSE(atlas::openPngPageRows(c.path)) << c.what;

    // A page larger than the toolkit lets a decode allocate is refused before any row is read, however
    // small its file: the reader opens exactly the pages the toolkit's decode reads.
    QList<QRgb> shades;
    for (int i = 0; i < 256; ++i) shades.push_back(qRgb(i, 255 - i, 7));  // not grey: kept as a palette
    const struct {
        const char* what;
        QSize size;
        bool palette;
        bool opens;  // against a limit of 1 MB
    } limits[] = {
        {"a palette page at the limit at 4 bytes a pixel", QSize(512, 512), true, true},
        {"a palette page past it at 4 bytes a pixel, well within it at 1", QSize(513, 512), true, false},
        {"a palette page past it at 1 byte a pixel too", QSize(2048, 1024), true, false},
        {"a colour page at the limit", QSize(512, 512), false, true},
        {"a colour page past it", QSize(512, 513), false, false},
    };
    const int limit = QImageReader::allocationLimit();
    for (const auto& c : limits) {
        QImage page(c.size, c.palette ? QImage::Format_Indexed8 : QImage::Format_ARGB32);
        if (c.palette) page.setColorTable(shades);  // a byte a pixel in the file too
        page.fill(0);
        const QString path = saved(page, "large.png");
        QImageReader::setAllocationLimit(1);  // megabytes
        EXPECT_EQ(bool(atlas::openPngPageRows(path)), c.opens) << c.what;
        EXPECT_EQ(!game2d::ImageCache::decodeFile(path).isNull(), c.opens) << c.what << ": the toolkit's decode";
        QImageReader::setAllocationLimit(limit);
        EXPECT_TRUE(atlas::openPngPageRows(path)) << c.what << ": within the usual limit";
    }

    // A file cut short opens, and the rows past the cut cannot be read.
    QFile whole(saved(palettePicture(), "whole.png"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile cut(dir.filePath(QStringLiteral("cut.png")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Cut inside the compressed rows, after the header the reader opens with.
    const qsizetype rowsAt = bytes.indexOf("IDAT");
    ASSERT_GT(rowsAt, 0);
    cut.write(bytes.left(rowsAt + 4 + (bytes.size() - rowsAt) / 3));
    cut.close();
    const std::unique_ptr<atlas::PageRows> rows = atlas::openPngPageRows(cut.fileName());
    ASSERT_TRUE(rows);
    QImage read(rows->size(), rows->format());
    EXPECT_FALSE(rows->read(read, 0, read.height()));
}
