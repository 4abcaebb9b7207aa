#pragma once

#include <QPointF>
#include <vector>

#include "world/pathfinding/blocked_cells.h"
#include "world/pathfinding/walkable_grid.h"

namespace nav {

/// Pulls a cell path tight into as few straight segments as the terrain allows.
class PathSimplify {
public:
    /// The waypoints of a cell path (the goal cell's centre last); the start cell's centre is put
    /// first when `start` has no line of sight to the first waypoint.
    static std::vector<QPointF> simplifyToWaypointsCm(const std::vector<Cell>& path, const WalkableGrid& grid,
                                                      const BlockedCells* blocked, QPointF start);

    /// Whether a straight walk from a to b, sampled at most 8 cm apart, stays on walkable, unblocked
    /// cells that keep one cell of clearance from every wall and from the map's edge.
    static bool hasLineOfSight(QPointF a, QPointF b, const WalkableGrid& grid, const BlockedCells* blocked);

    /// Whether all eight neighbours of a cell lie inside the grid and are walkable.
    static bool _cellHasClearance(const WalkableGrid& grid, int x, int y);
};

}  // namespace nav
