/*
 * Holds the projection helpers that need trigonometry or a component, and turns ground lines into
 * draw priorities.
 */
#include "world/render/iso_projection.h"

#include <cmath>
#include <numbers>

#include "game2d/position_component.h"

namespace game {

QPointF clockDegToWorldDir(double degrees) {
    const double t = degrees * std::numbers::pi / 180.0;
    // 0 degrees is screen (0, -1), world (-1, -1), and after scaling about (-0.707, -0.707).
    const QPointF world = screenToWorld(QPointF(std::sin(t), -std::cos(t)));
    const double length = std::hypot(world.x(), world.y());
    if (length == 0) return {0, 0};
    return world / length;
}

double bottomEdgeSortY(const game2d::PositionComponent& component) {
    return component.position().y() + component.size().height() * (1.0 - component.anchor().y());
}

int depthPriority(double sortY, int tieBreak) {
    const int line = static_cast<int>(std::trunc(sortY * 100.0));
    // The second modulo lifts negatives: tie-break -3 gives 97, so sortY 12.5 yields 1250 + 97 =
    // 1347.
    const int remainder = ((tieBreak % 100) + 100) % 100;
    return line + remainder;
}

void DepthSortable::syncDepth() {
    depthComponent().setPriority(depthPriority(sortY(), depthTieBreak()));
}

}  // namespace game
