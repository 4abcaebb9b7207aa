/*
 * Sorts vectors into 16 equal sectors, counted from screen right toward screen down.
 */
#include "world/render/direction8.h"

#include <cmath>
#include <numbers>

#include "world/render/iso_projection.h"

namespace game {

int dir16FromVelocity(QPointF v, int previous) {
    if (v.x() * v.x() + v.y() * v.y() < 0.0004) return previous;
    constexpr double pi = std::numbers::pi;
    // Half a sector is added so that each direction sits mid-sector: (0, 1) gives 4.5 sectors,
    // hence 4.
    const double angle = std::fmod(std::atan2(v.y(), v.x()) + pi / 16 + 2 * pi, 2 * pi);
    return static_cast<int>(std::floor(angle / (pi / 8))) & 15;
}

int faceDir16Toward(QPointF fromCm, QPointF toCm, int previous) {
    const QPointF d = toCm - fromCm;
    if (d.x() == 0 && d.y() == 0) return previous;
    return dir16FromVelocity(worldToScreen(d), previous);
}

}  // namespace game
