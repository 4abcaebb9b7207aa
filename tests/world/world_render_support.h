#pragma once

// Drawing a game with both backends: OpenGL off screen on the test display, and the raster backend.
#include <QDir>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "game2d/gl_offscreen_target.h"
#include "support/pixel_difference.h"
#include "support/test_display.h"

namespace world_test {

using testing_support::comparePixels;
using testing_support::kUsesDisplay;
using testing_support::PixelDifference;

/// Screenshots go to the build tree.
inline QString screenshotPath(const QString& name) {
    const QString dir = QStringLiteral(VIRNAK_WORLD_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

}  // namespace world_test
