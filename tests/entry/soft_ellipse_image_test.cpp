// The actors' glow and shadow drawn from their rendered images against the same gradients filled
// each frame, under the transforms the preview scene paints with.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "features/auth/soft_ellipse_image.h"
#include "support/alpha_coverage.h"

namespace {

using testing_support::alphaCoverage;
using testing_support::AlphaCoverage;

// One set of conditions to paint under; the radii and the blur are in the painter's units, before
// the transform.
struct Case {
    const char* name;
    QTransform transform;
    double dpr;
    double rx, ry, blur;
};
// GoogleTest finds this by argument lookup and prints the name instead of the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class SoftEllipseImageTest : public ::testing::TestWithParam<Case> {};

TEST_P(SoftEllipseImageTest, drawsWhatTheGradientDrawsWithinHalfAPixel) {
    const Case& c = GetParam();
    const QColor colour(63, 224, 255, 46);
    entry::SoftEllipseImage cached(c.rx, c.ry, c.blur, colour);
    AlphaCoverage seen[2];
    // The flag doubles as the index: the direct gradient fills seen[0], the image seen[1].
    for (const bool stamped : {false, true}) {
        // At a ratio of 2 this is 800 device pixels a side, still 400 in painter units.
        QImage image(int(400 * c.dpr), int(400 * c.dpr), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(c.dpr);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(c.transform);
        p.setOpacity(0.7);
        if (stamped) {
            cached.draw(p, QPointF(64, 66.5));
            cached.draw(p, QPointF(64, 66.5));  // the second draw reuses the image
        } else {
            // Painted twice as well, so both pictures carry the same amount of alpha.
            entry::paintSoftEllipse(p, QPointF(64, 66.5), c.rx, c.ry, c.blur, colour);
            entry::paintSoftEllipse(p, QPointF(64, 66.5), c.rx, c.ry, c.blur, colour);
        }
        p.end();
        seen[stamped] = alphaCoverage(image);
    }
    // Rules out a blank reference, which would also be the divisor below.
    ASSERT_GT(seen[0].alpha, 0);
    EXPECT_NEAR(seen[1].alpha / seen[0].alpha, 1, 0.03) << "same size and strength";
    EXPECT_NEAR(seen[1].centroid.x(), seen[0].centroid.x(), 0.6) << "same place";
    EXPECT_NEAR(seen[1].centroid.y(), seen[0].centroid.y(), 0.6);
}

// Qt applies the left factor first, so each scaled case is scaled and then moved: the glow's
// centre lands at x = 64 * 1.12 + 101.3 = 172.98, off the pixel grid.
INSTANTIATE_TEST_SUITE_P(
    Actors, SoftEllipseImageTest,
    ::testing::Values(
        Case{"glowOfAScaledCharacter", QTransform::fromScale(1.12, 1.12) * QTransform::fromTranslate(101.3, 47.8), 1,
             66.56, 66.56, 20},
        Case{"shadowOfAMonster", QTransform::fromScale(0.93, 0.93) * QTransform::fromTranslate(150.5, 120.25), 1,
             28.16, 6.4, 5},
        Case{"highDensity", QTransform::fromTranslate(20, 30), 2, 28.16, 6.4, 5},
        Case{"turned", QTransform().rotate(20) * QTransform::fromTranslate(150, 60), 1, 28.16, 6.4, 5}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
