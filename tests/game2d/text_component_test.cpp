// Text rasterised once per change: its shadows, blurred.

#include "game2d/text_component.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>

namespace {

using game2d::TextComponent;
using game2d::TextShadow;
using game2d::TextStyle;

QImage premultiplied(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

/// The largest difference of one channel of one pixel between two images of one size.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            for (int shift = 0; shift < 32; shift += 8)
                largest =
                    std::max(largest, std::abs(int((p[x] >> shift) & 0xff) - int((q[x] >> shift) & 0xff)));
    }
    return largest;
}

/// Every channel of a premultiplied white coverage image multiplied by `colour`'s premultiplied channel.
QImage inColour(QImage coverage, const QColor& colour) {
    const QRgb ink = qPremultiply(colour.rgba());
    for (int y = 0; y < coverage.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(coverage.scanLine(y));
        for (int x = 0; x < coverage.width(); ++x) {
            const int c = qAlpha(line[x]);
            const auto part = [c](int channel) { return QRgb((channel * c + 127) / 255); };
            line[x] =
                part(qAlpha(ink)) << 24 | part(qRed(ink)) << 16 | part(qGreen(ink)) << 8 | part(qBlue(ink));
        }
    }
    return coverage;
}

// A shadow of one colour is blurred as its glyphs' coverage and then coloured: the same pixels, to the
// rounding of the blur's six passes, as the glyphs drawn in that colour and blurred channel by channel.
TEST(TextComponent, aShadowIsTheGlyphsInItsColourBlurred) {
    const struct {
        const char* name;
        TextShadow shadow;
    } cases[] = {
        {"soft black shadow", {QColor::fromRgba(0xCC000000), {}, 4}},
        {"wide orange glow", {QColor::fromRgba(0x88FF9A00), {}, 12}},
        {"offset dark glow", {QColor::fromRgba(0xDD5A3600), {1, 2}, 6}},
        {"sharp shadow", {QColor::fromRgba(0xFF102030), {2, 2}, 0}},
    };
    for (const auto& c : cases) {
        TextStyle style;
        style.fontSize = 32;
        style.weight = 900;
        style.color = Qt::transparent;  // the shadow alone
        // The same margins for both images: an invisible shadow as wide as the one under test.
        const TextShadow room{Qt::transparent, c.shadow.offset, c.shadow.blurRadius};
        TextStyle shadowOnly = style;
        shadowOnly.shadows = {c.shadow};
        TextStyle coverageOnly = style;
        coverageOnly.shadows = {TextShadow{Qt::white, c.shadow.offset, 0}, room};

        TextComponent shadow(QStringLiteral("268!"), shadowOnly);
        TextComponent coverage(QStringLiteral("268!"), coverageOnly);
        QImage expected = inColour(premultiplied(coverage.image()), c.shadow.color);
        game2d::blurImage(expected, c.shadow.blurRadius);
        const QImage actual = premultiplied(shadow.image());
        ASSERT_EQ(actual.size(), expected.size()) << c.name;
        EXPECT_LE(largestDifference(actual, expected), 4) << c.name;
        EXPECT_GT(qAlpha(actual.pixel(actual.width() / 2, actual.height() / 2)) +
                      qAlpha(actual.pixel(actual.width() / 3, actual.height() / 2)),
                  0)
            << c.name << ": the shadow is drawn";
    }
}

}  // namespace
