// Discs drawn from the stamp cache against the same discs filled as paths, under the transforms and
// pixel ratios the game paints with.
#include "world/render/vfx/disc_stamp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

#include "support/alpha_coverage.h"

namespace {

using testing_support::alphaCoverage;
using testing_support::AlphaCoverage;

// Checks that a disc from the cache has the weight and the place of the same disc filled by
// QPainter. A case fixes the transform, pixel ratio, disc and painter opacity; paint() turns it
// into a picture by one of two routes, and alphaCoverage() reduces that picture to an amount of
// alpha and a centroid. The two parameterised tests compare these figures instead of pixels, so
// edges may be smoothed differently as long as size, strength and position agree.
struct Case {
    const char* name;
    QTransform transform;
    double dpr;
    QPointF centre;
    double radius;
    double opacity;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// Case; a failing case is then reported by name instead of as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class DiscStampTest : public ::testing::TestWithParam<Case> {};

/// A disc in one colour at 0.6 alpha, solid or fading to clear at its edge, from a stamp or as a path.
QImage paint(const Case& c, bool stamped, bool fading = false) {
    // The buffer is sized in device pixels while painting stays in logical units: at a ratio of 2
    // it is 480 by 480 pixels for the same 240 by 240 canvas.
    QImage image(int(240 * c.dpr), int(240 * c.dpr), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(c.dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(c.transform);
    // Painter opacity multiplies the colour's 0.6 alpha on both routes; the "moved" case at 0.5
    // gives 0.3.
    p.setOpacity(c.opacity);
    const QColor colour(255, 201, 60);
    if (stamped && fading) {
        vfx::drawFadingDiscStamp(p, c.centre, c.radius, colour, 0.6);
    } else if (stamped) {
        vfx::drawDiscStamp(p, c.centre, c.radius, colour, 0.6);
    } else {
        QColor faded = colour;
        faded.setAlphaF(0.6f);
        p.setPen(Qt::NoPen);
        if (fading) {
            QRadialGradient gradient(c.centre, c.radius);
            gradient.setColorAt(0, faded);
            gradient.setColorAt(1, QColor(colour.red(), colour.green(), colour.blue(), 0));
            p.setBrush(gradient);
        } else {
            p.setBrush(faded);
        }
        p.drawEllipse(c.centre, c.radius, c.radius);
    }
    return image;
}

TEST_P(DiscStampTest, coversWhatThePathCoversWithinHalfAPixel) {
    const Case& c = GetParam();
    const AlphaCoverage path = alphaCoverage(paint(c, false));
    const AlphaCoverage stamp = alphaCoverage(paint(c, true));
    // An empty reference would make the ratio below a division by zero.
    ASSERT_GT(path.alpha, 0);
    // Alpha grows with the square of the radius, so a radius 2 % too small already uses up the
    // margin of 4 %.
    EXPECT_NEAR(stamp.alpha / path.alpha, 1, 0.04) << "same size and strength";
    EXPECT_NEAR(stamp.centroid.x(), path.centroid.x(), 0.6) << "same place";
    EXPECT_NEAR(stamp.centroid.y(), path.centroid.y(), 0.6);
}

TEST_P(DiscStampTest, aFadingDiscCoversWhatItsGradientCoversWithinHalfAPixel) {
    const Case& c = GetParam();
    const AlphaCoverage path = alphaCoverage(paint(c, false, true));
    const AlphaCoverage stamp = alphaCoverage(paint(c, true, true));
    ASSERT_GT(path.alpha, 0);
    EXPECT_NEAR(stamp.alpha / path.alpha, 1, 0.05) << "same size and strength";
    EXPECT_NEAR(stamp.centroid.x(), path.centroid.x(), 0.6) << "same place";
    EXPECT_NEAR(stamp.centroid.y(), path.centroid.y(), 0.6);
}

INSTANTIATE_TEST_SUITE_P(
    Transforms, DiscStampTest,
    ::testing::Values(Case{"plain", QTransform(), 1, QPointF(60.3, 80.7), 9.6, 1},
                      Case{"moved", QTransform::fromTranslate(31.5, -12.25), 1, QPointF(60, 80), 3.2, 0.5},
                      Case{"zoomed", QTransform::fromScale(1.5, 1.5) * QTransform::fromTranslate(5, 7), 1,
                           QPointF(40, 50), 12.4, 1},
                      Case{"highDensity", QTransform::fromTranslate(10, 10), 2, QPointF(70.25, 90.75), 6, 1},
                      Case{"turned", QTransform().rotate(30), 1, QPointF(120, 20), 10, 1},
                      // Zoomed so far that the stamp (about 40 MB) is larger than the whole cache.
                      Case{"largerThanTheCache", QTransform::fromScale(40, 40), 1, QPointF(3, 3), 40, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
