/*
 * Snaps both ends of a walk to grid cells, lets AStar search between them and thins the cell path
 * to waypoints. The start is resolved first because its component label is handed to the search
 * for a goal cell. When either end finds no cell, or the cells have no path, the result is empty.
 */
#include "world/pathfinding/pathfinder.h"

#include <cmath>
#include <limits>

#include "world/pathfinding/astar.h"
#include "world/pathfinding/destination_resolver.h"
#include "world/pathfinding/path_simplify.h"

namespace nav {
namespace {

// World points far outside any map still resolve to a border cell, without overflowing an int.
int roundCm(double value) {
    // Half the int range (1073741823), so that adding a map offset later still fits an int.
    constexpr double kLimit = std::numeric_limits<int>::max() / 2;
    // Only NaN differs from itself; clamp would let it through to llround, which has no defined
    // result for it.
    if (!(value == value)) return 0;
    return static_cast<int>(std::llround(std::clamp(value, -kLimit, kLimit)));
}

}  // namespace

std::vector<QPointF> Pathfinder::findWaypointsCm(QPointF start, QPointF destination,
                                                 const BlockedCells* blocked) {
    // Holding the pointer keeps this grid alive through the whole search, even if the active map
    // is switched.
    const auto grid = WalkableGrid::instance();
    return findWaypointsCm(*grid, start, destination, blocked);
}

std::vector<QPointF> Pathfinder::findWaypointsCm(const WalkableGrid& grid, QPointF start, QPointF destination,
                                                 const BlockedCells* blocked) {
    const auto startCell = DestinationResolver::resolveCell(roundCm(start.x()), roundCm(start.y()), grid,
                                                            std::nullopt, kStartMaxRing);
    if (!startCell) return {};
    const int component = grid.componentOf(startCell->x, startCell->y);
    const auto goalCell = DestinationResolver::resolveCell(roundCm(destination.x()), roundCm(destination.y()),
                                                           grid, component, kDestinationMaxRing);
    if (!goalCell) return {};
    const auto path = AStar(grid).findPath(startCell->x, startCell->y, goalCell->x, goalCell->y, blocked);
    if (path.empty()) return {};
    return PathSimplify::simplifyToWaypointsCm(path, grid, blocked, start);
}

}  // namespace nav
