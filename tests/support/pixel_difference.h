#pragma once

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace testing_support {

/// How far two pictures of one size differ, channel by channel.
struct PixelDifference {
    int worst = 0;
    double meanAbs = 0;
    double overTolerance = 0;  // share of pixels with a channel beyond the tolerance
};

/// Compares `a` with `b`; with VIRNAK_RENDER_DEBUG set, prints the first pixels beyond the tolerance.
inline PixelDifference comparePixels(const QImage& a, const QImage& b, int tolerance) {
    PixelDifference d;
    long long sum = 0, over = 0;
    const bool debug = std::getenv("VIRNAK_RENDER_DEBUG") != nullptr;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
            const int diffs[4] = {std::abs(qRed(pa) - qRed(pb)), std::abs(qGreen(pa) - qGreen(pb)),
                                  std::abs(qBlue(pa) - qBlue(pb)), std::abs(qAlpha(pa) - qAlpha(pb))};
            int worst = 0;
            for (int v : diffs) {
                worst = std::max(worst, v);
                sum += v;
            }
            d.worst = std::max(d.worst, worst);
            if (worst > tolerance) {
                if (over < 6 && debug) std::fprintf(stderr, "(%d,%d) %08x against %08x\n", x, y, pa, pb);
                ++over;
            }
        }
    const double pixels = double(a.width()) * a.height();
    d.meanAbs = double(sum) / (pixels * 4);
    d.overTolerance = double(over) / pixels;
    return d;
}

}  // namespace testing_support
