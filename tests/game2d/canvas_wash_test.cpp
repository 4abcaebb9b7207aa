#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "game2d/canvas.h"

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

}  // namespace
