#pragma once

#include <QPointF>
#include <vector>

#include "world/pathfinding/blocked_cells.h"
#include "world/pathfinding/walkable_grid.h"

namespace nav {

/// Turns a walk from one world point to another into waypoints in world centimetres over the active
/// walkable grid. Pure computation: nothing is kept between calls; an empty list means no route.
class Pathfinder {
public:
    static constexpr int kStartMaxRing = 64;
    static constexpr int kDestinationMaxRing = 192;

    static std::vector<QPointF> findWaypointsCm(QPointF start, QPointF destination,
                                                const BlockedCells* blocked = nullptr);
    /// The same over a given grid.
    static std::vector<QPointF> findWaypointsCm(const WalkableGrid& grid, QPointF start, QPointF destination,
                                                const BlockedCells* blocked = nullptr);
};

}  // namespace nav
