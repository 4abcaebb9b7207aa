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

/// Curves of random values, or of two scalings one after another (kept as scales as well).
game2d::ChannelTables randomTables(bool scales) {
    std::mt19937 random(7);
    game2d::ChannelTables tables;
    if (scales) {
        tables.scales = {{200, 37, 255}, {128, 255, 3}};
        for (unsigned v = 0; v < 256; ++v) {
            tables.red[v] = game2d::scaledChannel(game2d::scaledChannel(v, 200), 128);
            tables.green[v] = game2d::scaledChannel(game2d::scaledChannel(v, 37), 255);
            tables.blue[v] = game2d::scaledChannel(game2d::scaledChannel(v, 255), 3);
        }
        return tables;
    }
    for (auto* table : {&tables.red, &tables.green, &tables.blue})
        for (auto& value : *table) value = std::uint8_t(random());
    return tables;
}

// Every row length (whole blocks of pixels and the rest) maps each channel through its own table and
// makes alpha opaque, as the pixel-at-a-time loop does, whether the tables are looked up or computed as
// scales.
TEST(CanvasWash, channelMappingOfEveryRowLengthMatchesThePortableLoop) {
    for (const bool scales : {false, true}) {
        const game2d::ChannelTables tables = randomTables(scales);
        EXPECT_EQ(game2d::areScales(tables, tables.scales), scales);
        std::mt19937 random(11);
        std::vector<QRgb> row(70);
        for (QRgb& pixel : row) pixel = QRgb(random());
        for (int length = 0; length < int(row.size()); ++length) {
            std::vector<QRgb> expected = row, actual = row;
            // An offset start: rows of a frame begin anywhere in a scan line.
            game2d::mapChannelsPortable(expected.data() + 1, length, tables);
            game2d::mapChannels(actual.data() + 1, length, tables);
            ASSERT_EQ(actual, expected) << "length " << length << (scales ? " as scales" : "");
        }
        std::vector<QRgb> one = {qRgba(1, 2, 3, 0)};
        game2d::mapChannels(one.data(), 1, tables);
        EXPECT_EQ(one[0], qRgba(tables.red[1], tables.green[2], tables.blue[3], 255));
    }
}

// A curve is a scale only where every value is the scaled one.
TEST(CanvasWash, aCurveIsAScaleOnlyWhereEveryValueIs) {
    game2d::ChannelTables tables = randomTables(true);
    tables.scales.clear();
    EXPECT_FALSE(game2d::scaleOf(tables)) << "two scalings are not one";
    for (unsigned v = 0; v < 256; ++v) {
        tables.red[v] = game2d::scaledChannel(v, 90);
        tables.green[v] = game2d::scaledChannel(v, 255);
        tables.blue[v] = game2d::scaledChannel(v, 0);
    }
    EXPECT_EQ(game2d::scaleOf(tables), (game2d::ChannelScale{90, 255, 0}));
    tables.green[17] ^= 1;
    EXPECT_FALSE(game2d::scaleOf(tables));
}

}  // namespace

