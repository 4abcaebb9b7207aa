/*
 * Tries the cell under the point first, then scans square rings around it and keeps the qualifying
 * cell with the lowest squared distance. The scan goes on past the first hit until no further ring
 * can beat it, or `maxRing` is done.
 */
#include "world/pathfinding/destination_resolver.h"

#include <algorithm>

namespace nav {
namespace {

bool qualifies(const WalkableGrid& grid, int x, int y, std::optional<int> component) {
    // Rings near the border pass coordinates outside the grid; componentOf is asked only about
    // walkable cells.
    if (!grid.isWalkableCell(x, y)) return false;
    return !component || grid.componentOf(x, y) == *component;
}

}  // namespace

std::optional<Cell> DestinationResolver::resolveCell(int xCm, int yCm, const WalkableGrid& grid,
                                                     std::optional<int> component, int maxRing) {
    const int last = grid.n() - 1;
    // Widened before adding, so a coordinate near the int limits cannot overflow.
    const long long sx = (static_cast<long long>(xCm) + grid.offsetCm()) / WalkableGrid::kCellCm;
    const long long sy = (static_cast<long long>(yCm) + grid.offsetCm()) / WalkableGrid::kCellCm;
    const int cx = static_cast<int>(std::clamp<long long>(sx, 0, last));
    const int cy = static_cast<int>(std::clamp<long long>(sy, 0, last));
    if (qualifies(grid, cx, cy, component)) return Cell{cx, cy};

    std::optional<Cell> best;
    long long bestScore = 0;
    const auto visit = [&](int x, int y) {
        if (!qualifies(grid, x, y, component)) return;
        const long long score =
            static_cast<long long>(x - cx) * (x - cx) + static_cast<long long>(y - cy) * (y - cy);
        // Among equal scores the first visited stays: the inner ring, then smaller x, then smaller
        // y.
        if (!best || score < bestScore) {
            best = Cell{x, y};
            bestScore = score;
        }
    };
    // A corner hit at (3, 3) scores 18, but ring 4 may still offer (4, 0) with 16, so ring 3 is
    // not the end.
    for (int r = 1; r <= maxRing; ++r) {
        for (int x = cx - r; x <= cx + r; ++x) {
            if (x == cx - r || x == cx + r) {
                for (int y = cy - r; y <= cy + r; ++y) visit(x, y);
            } else {
                visit(x, cy - r);
                visit(x, cy + r);
            }
        }
        // No cell of a later ring can be closer than r.
        if (best && static_cast<long long>(r) * r >= bestScore) break;
    }
    return best;
}

}  // namespace nav
