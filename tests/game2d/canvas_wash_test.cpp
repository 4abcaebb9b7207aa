#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <random>
#include <vector>

#include "game2d/canvas.h"
#include "game2d/channel_tables.h"

namespace {

using game2d::BlendMode;
using Wash = game2d::Canvas::Wash;

/// Every value of every channel somewhere, with a translucent corner on formats that keep alpha.
QImage scene(QImage::Format format) {
    QImage image(256, 24, format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x, (x * 7 + y * 31) % 256, 255 - x, x < 16 && y < 4 ? 90 : 255));
    return image;
}

/// Draws the washes under a view that zooms and shifts, clipped to part of the image.
QImage washed(QImage image, const std::vector<Wash>& washes, bool table) {
    QPainter painter(&image);
    game2d::Canvas canvas(painter);
    canvas.save();
    canvas.clipRect(QRectF(8, 2, 230, 18));
    canvas.translate(QPointF(-3, 1));
    canvas.scale(2, 2);
    const QRectF rect(0, 0, 200, 12);
    if (table) {
        canvas.washColours(rect, washes);
    } else {
        for (const Wash& wash : washes) canvas.fillRect(rect, wash.colour, wash.mode);
    }
    canvas.restore();
    return image;
}

struct WashCase {
    const char* name;
    QImage::Format format;
    std::vector<Wash> washes;
};

// Washing through the look-up table gives exactly what filling gives, inside the clip and nowhere else.
TEST(CanvasWash, tableGivesThePixelsOfTheFills) {
    const std::vector<WashCase> cases = {
        {"soft light then multiply", QImage::Format_RGB32,
         {{QColor(255, 224, 176, 24), BlendMode::SoftLight}, {QColor(32, 26, 48, 36), BlendMode::Multiply}}},
        {"two multiplies", QImage::Format_RGB32,
         {{QColor(255, 46, 106, 26), BlendMode::Multiply}, {QColor(255, 122, 42, 34), BlendMode::Multiply}}},
        {"strong soft light", QImage::Format_RGB32, {{QColor(20, 40, 64, 200), BlendMode::SoftLight}}},
        {"plain colour", QImage::Format_RGB32, {{QColor(14, 90, 106, 128), BlendMode::Normal}}},
        {"translucent target fills", QImage::Format_ARGB32_Premultiplied,
         {{QColor(255, 224, 176, 24), BlendMode::SoftLight}, {QColor(32, 26, 48, 36), BlendMode::Multiply}}},
    };
    for (const WashCase& c : cases) {
        const QImage base = scene(c.format);
        const QImage expected = washed(base, c.washes, false);
        const QImage actual = washed(base, c.washes, true);
        ASSERT_NE(expected, base) << c.name;  // the case washes something
        EXPECT_EQ(actual, expected) << c.name;
    }
}

// Every row length (whole blocks of sixteen pixels and the rest) maps each channel through its own table
// and makes alpha opaque, as the pixel-at-a-time loop does.
TEST(CanvasWash, channelMappingOfEveryRowLengthMatchesThePortableLoop) {
    std::mt19937 random(7);
    game2d::ChannelTables tables;
    for (auto* table : {&tables.red, &tables.green, &tables.blue})
        for (auto& value : *table) value = std::uint8_t(random());
    std::vector<QRgb> row(70);
    for (QRgb& pixel : row) pixel = QRgb(random());
    for (int length = 0; length < int(row.size()); ++length) {
        std::vector<QRgb> expected = row, actual = row;
        // An offset start: rows of a frame begin anywhere in a scan line.
        game2d::mapChannelsPortable(expected.data() + 1, length, tables);
        game2d::mapChannels(actual.data() + 1, length, tables);
        ASSERT_EQ(actual, expected) << "length " << length;
    }
    std::vector<QRgb> one = {qRgba(1, 2, 3, 0)};
    game2d::mapChannels(one.data(), 1, tables);
    EXPECT_EQ(one[0], qRgba(tables.red[1], tables.green[2], tables.blue[3], 255));
}

}  // namespace

