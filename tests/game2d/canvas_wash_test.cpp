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

/// Curves of random values, or washes computed instead of looked up: two scalings one after another, or
/// steps between scalings.
enum class Curves { random, scales, stepsAndScales };

game2d::ChannelTables tablesOf(Curves kind) {
    game2d::ChannelTables tables;
    if (kind == Curves::random) {
        std::mt19937 random(7);
        for (auto* table : {&tables.red, &tables.green, &tables.blue})
            for (auto& value : *table) value = std::uint8_t(random());
        return tables;
    }
    game2d::ChannelSteps steps;
    steps.start = {3, 0, 250};  // blue starts below zero: it wraps
    steps.up = {{{0, 0, 9, 40, 41, 254}, {}, {6, 6, 6, 7, 100}}};
    steps.down = {{{90, 200, 201}, {0, 128, 129, 255}, {}}};
    const game2d::ChannelWash stepped{std::nullopt, steps};
    tables.washes = {{game2d::ChannelScale{200, 37, 255}, {}}, {game2d::ChannelScale{128, 255, 3}, {}}};
    if (kind == Curves::stepsAndScales) tables.washes.insert(tables.washes.begin() + 1, stepped);
    for (int c = 0; c < 3; ++c) {
        auto& table = c == 0 ? tables.red : c == 1 ? tables.green : tables.blue;
        for (unsigned v = 0; v < 256; ++v) {
            unsigned x = v;
            for (const game2d::ChannelWash& wash : tables.washes) x = game2d::washedChannel(wash, c, x);
            table[v] = std::uint8_t(x);
        }
    }
    return tables;
}

// Every row length (whole blocks of pixels and the rest) maps each channel through its own table and
// makes alpha opaque, as the pixel-at-a-time loop does, whether the tables are looked up or computed as
// their washes.
TEST(CanvasWash, channelMappingOfEveryRowLengthMatchesThePortableLoop) {
    for (const Curves kind : {Curves::random, Curves::scales, Curves::stepsAndScales}) {
        const game2d::ChannelTables tables = tablesOf(kind);
        EXPECT_EQ(game2d::areWashes(tables, tables.washes), kind != Curves::random);
        std::mt19937 random(11);
        std::vector<QRgb> row(70);
        for (QRgb& pixel : row) pixel = QRgb(random());
        // Every value of every channel in whole blocks as well.
        for (unsigned v = 0; v < 256; ++v) row.push_back(qRgba(v, 255 - v, (v * 7) % 256, v));
        for (int length = 0; length < int(row.size()); length += length < 70 ? 1 : 61) {
            std::vector<QRgb> expected = row, actual = row;
            // An offset start: rows of a frame begin anywhere in a scan line.
            game2d::mapChannelsPortable(expected.data() + 1, length, tables);
            game2d::mapChannels(actual.data() + 1, length, tables);
            ASSERT_EQ(actual, expected) << "length " << length << " of curves " << int(kind);
        }
        // Rows of a rectangle, 21 pixels apart: the pixels between them stay.
        std::vector<QRgb> expected = row, actual = row;
        for (int r = 0; r < 3; ++r) game2d::mapChannelsPortable(expected.data() + 5 + r * 21, 17, tables);
        game2d::mapChannels(actual.data() + 5, 17, tables, 3, 21);
        EXPECT_EQ(actual, expected) << "rows of curves " << int(kind);
        // Washed on the way from rows 21 pixels apart into rows 30 apart: the source stays, and nothing
        // beside the rows is written.
        const std::vector<QRgb> source = row;
        std::vector<QRgb> copied(row.size(), 0x12345678u);
        std::vector<QRgb> expectedCopy = copied;
        for (int r = 0; r < 3; ++r)
            game2d::mapChannelsPortable(source.data() + 5 + r * 21, expectedCopy.data() + 2 + r * 30, 19,
                                        tables);
        game2d::mapChannels(source.data() + 5, 21, copied.data() + 2, 30, 19, 3, tables);
        EXPECT_EQ(copied, expectedCopy) << "copied rows of curves " << int(kind);
        EXPECT_EQ(source, row);
        std::vector<QRgb> one = {qRgba(1, 2, 3, 0)};
        game2d::mapChannels(one.data(), 1, tables);
        EXPECT_EQ(one[0], qRgba(tables.red[1], tables.green[2], tables.blue[3], 255));
    }
}

// A curve is a scale only where every value is the scaled one.
TEST(CanvasWash, aCurveIsAScaleOnlyWhereEveryValueIs) {
    game2d::ChannelTables tables = tablesOf(Curves::scales);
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

// A curve is taken as steps only while each channel strays from the values by few thresholds; the steps
// give the curve back.
TEST(CanvasWash, aCurveIsStepsOnlyWithFewThresholds) {
    for (const std::size_t thresholds : {std::size_t(0), game2d::ChannelSteps::kMost, game2d::ChannelSteps::kMost + 1}) {
        game2d::ChannelTables tables;
        for (unsigned v = 0; v < 256; ++v) {
            // Green falls by one above each of its first thresholds, the others stay.
            tables.red[v] = std::uint8_t(v);
            tables.green[v] = std::uint8_t(v - std::min<std::size_t>(thresholds, v / 16));
            tables.blue[v] = std::uint8_t(v);
        }
        const std::optional<game2d::ChannelSteps> steps = game2d::stepsOf(tables);
        ASSERT_EQ(steps.has_value(), thresholds <= game2d::ChannelSteps::kMost) << thresholds;
        if (!steps) continue;
        EXPECT_EQ(steps->down[1].size(), thresholds);
        EXPECT_TRUE(game2d::areWashes(tables, {{std::nullopt, *steps}})) << thresholds;
        tables.blue[200] ^= 1;
        EXPECT_FALSE(game2d::areWashes(tables, {{std::nullopt, *steps}})) << thresholds;
    }
}

// Copying a frame out with its wash gives the frame washed in place, copied: the wash only inside its
// rectangle, whatever rows and columns of the copy it covers, and nothing outside the copy touched.
TEST(CanvasWash, copyingWithTheWashGivesTheWashedFrameCopied) {
    QImage frame(40, 30, QImage::Format_RGB32);
    std::mt19937 random(3);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) frame.setPixel(x, y, QRgb(random()) | 0xff000000u);
    struct Case {
        const char* name;
        QRect washed, copied;
    };
    const std::vector<Case> cases = {
        {"wash inside the copy, across row blocks", QRect(3, 5, 20, 13), QRect(1, 2, 30, 25)},
        {"wash beyond the copy", QRect(0, 0, 40, 30), QRect(5, 7, 9, 4)},
        {"wash beside the copy", QRect(30, 0, 10, 30), QRect(0, 0, 20, 30)},
    };
    for (const Case& c : cases) {
        const game2d::Canvas::FinalWash wash{c.washed, tablesOf(Curves::stepsAndScales)};
        QImage washedFrame = frame.copy();
        game2d::applyWash(washedFrame, wash);
        QImage expected(50, 40, QImage::Format_ARGB32_Premultiplied), actual(50, 40,
                                                                               QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        actual.fill(Qt::transparent);
        {
            QPainter painter(&expected);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QPoint(4, 6), washedFrame, c.copied);
        }
        game2d::copyWashed(frame, c.copied, actual, QPoint(4, 6), wash);
        EXPECT_EQ(actual, expected) << c.name;
    }
}

}  // namespace
