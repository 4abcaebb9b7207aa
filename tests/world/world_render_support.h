#pragma once

// Drawing a game with both backends: OpenGL off screen on the test display, and the raster backend.
#include <QDir>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "game2d/gl_offscreen_target.h"

namespace world_test {

/// Whether a test display was given (VIRNAK_TEST_DISPLAY). Evaluated before the test main creates the
/// application: with a display the program uses it (xcb), else it stays off screen.
inline const bool kUsesDisplay = [] {
    const char* display = std::getenv("VIRNAK_TEST_DISPLAY");
    if (!display || !*display) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return false;
    }
    setenv("DISPLAY", display, 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}();

/// Under CI a missing display fails the OpenGL comparison; elsewhere it is skipped.
inline bool requiresDisplay() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

struct PixelDifference {
    int worst = 0;
    double meanAbs = 0;
    double overTolerance = 0;  // share of pixels with a channel beyond the tolerance
};

inline PixelDifference comparePixels(const QImage& a, const QImage& b, int tolerance) {
    PixelDifference d;
    long long sum = 0, over = 0;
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
            if (worst > tolerance) ++over;
        }
    const double pixels = double(a.width()) * a.height();
    d.meanAbs = double(sum) / (pixels * 4);
    d.overTolerance = double(over) / pixels;
    return d;
}

/// Screenshots go to the build tree.
inline QString screenshotPath(const QString& name) {
    const QString dir = QStringLiteral(VIRNAK_WORLD_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

}  // namespace world_test
