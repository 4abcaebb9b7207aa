/*
 * Evaluates easing curves, either from a closed form or by solving a cubic Bezier for the
 * parameter that gives the wanted x and returning y there.
 */
#include "game2d/curves.h"

#include <cmath>

namespace game2d {

namespace {
double bezier(double p1, double p2, double m) {
    return 3 * p1 * (1 - m) * (1 - m) * m + 3 * p2 * (1 - m) * m * m + m * m * m;
}
}  // namespace

double CubicCurve::operator()(double t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Find the Bezier parameter whose x is t by bisection, then take its y.
    double lo = 0, hi = 1;
    // Forty halvings bound the loop should x never come within 1e-7 of t. Going by x < t needs x
    // to rise with the parameter, as it does while a and c lie in 0..1.
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        const double x = bezier(a, c, mid);
        if (std::abs(t - x) < 1e-7) return bezier(b, d, mid);
        if (x < t) lo = mid;
        else hi = mid;
    }
    return bezier(b, d, (lo + hi) / 2);
}

namespace curves {
double linear(double t) { return t; }
double decelerate(double t) { return 1 - (1 - t) * (1 - t); }
const CubicCurve easeIn{0.42, 0, 1, 1};
const CubicCurve easeOut{0, 0, 0.58, 1};
const CubicCurve easeInOut{0.42, 0, 0.58, 1};
const CubicCurve easeInQuad{0.55, 0.085, 0.68, 0.53};
const CubicCurve easeOutQuad{0.25, 0.46, 0.45, 0.94};
const CubicCurve easeInCubic{0.55, 0.055, 0.675, 0.19};
const CubicCurve easeOutCubic{0.215, 0.61, 0.355, 1};
const CubicCurve easeInOutCubic{0.645, 0.045, 0.355, 1};
// With d above 1 the result overshoots before settling: at parameter 0.8, y is about 1.087.
const CubicCurve easeOutBack{0.175, 0.885, 0.32, 1.275};
const CubicCurve fastOutSlowIn{0.4, 0, 0.2, 1};
Curve flipped(Curve curve) {
    return [curve = std::move(curve)](double t) { return 1 - curve(1 - t); };
}
}  // namespace curves

}  // namespace game2d
