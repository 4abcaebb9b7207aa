/*
 * Converts window rectangles between logical, physical and Qt pixels, field by field.
 */
#include "window_geometry.h"

#include <cmath>

namespace host {

namespace {
int scaled(int logical, double scale) {
    // The cast drops the fraction: 10 at scale 1.25 is 12.5 and gives 12.
    return static_cast<int>(logical * scale);
}
int unscaled(int physical, double ratio) {
    // Rounds to the nearest, halves away from zero: 15 / 2.0 gives 8.
    return static_cast<int>(std::lround(physical / ratio));
}
}  // namespace

QRect scaledWindowRect(QPoint origin, QSize size, unsigned dpi) {
    const double scale = dpi / 96.0;
    return {scaled(origin.x(), scale), scaled(origin.y(), scale), scaled(size.width(), scale),
            scaled(size.height(), scale)};
}

QRect toDeviceIndependent(const QRect& physical, double devicePixelRatio) {
    // A ratio of zero or less counts as 1, which avoids dividing by zero.
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    return {unscaled(physical.x(), ratio), unscaled(physical.y(), ratio), unscaled(physical.width(), ratio),
            unscaled(physical.height(), ratio)};
}

}  // namespace host
