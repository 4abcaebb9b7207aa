#pragma once

#include <functional>

namespace game2d {

/// Maps linear progress 0..1 to eased progress (0 at 0, 1 at 1).
using Curve = std::function<double(double)>;

/// A cubic Bezier easing through (0, 0), (a, b), (c, d), (1, 1).
struct CubicCurve {
    double a, b, c, d;
    double operator()(double t) const;
};

namespace curves {
double linear(double t);
/// 1 - (1 - t)^2
double decelerate(double t);
extern const CubicCurve easeIn;
extern const CubicCurve easeOut;
extern const CubicCurve easeInOut;
extern const CubicCurve easeInQuad;
extern const CubicCurve easeOutQuad;
extern const CubicCurve easeInCubic;
extern const CubicCurve easeOutCubic;
extern const CubicCurve easeInOutCubic;
extern const CubicCurve easeOutBack;
extern const CubicCurve fastOutSlowIn;
/// The curve run backwards in time: 1 - curve(1 - t).
Curve flipped(Curve curve);
}  // namespace curves

}  // namespace game2d
