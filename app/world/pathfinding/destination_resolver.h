#pragma once

#include <optional>

#include "world/pathfinding/walkable_grid.h"

namespace nav {

/// Turns a world point into the nearest suitable walkable cell.
class DestinationResolver {
public:
    static constexpr int kDefaultMaxRing = 64;

    /// The cell holding (xCm, yCm) (the nearest border cell for a point outside the grid) when it is
    /// walkable and in `component` (any component when none); else the nearest such cell by squared
    /// cell distance within `maxRing` square rings, ties to smaller x, then smaller y.
    static std::optional<Cell> resolveCell(int xCm, int yCm, const WalkableGrid& grid,
                                           std::optional<int> component = std::nullopt,
                                           int maxRing = kDefaultMaxRing);
};

}  // namespace nav
