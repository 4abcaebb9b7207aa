#include "world/pathfinding/path_simplify.h"

#include <cmath>

namespace nav {
namespace {

// Rounds half away from zero like std::llround, without a library call: the fraction x - trunc(x) is
// exact for every coordinate a map can hold.
inline long long roundToCm(double x) {
    long long whole = static_cast<long long>(x);
    const double fraction = x - static_cast<double>(whole);
    if (fraction >= 0.5)
        ++whole;
    else if (fraction <= -0.5)
        --whole;
    return whole;
}

}  // namespace

bool PathSimplify::_cellHasClearance(const WalkableGrid& grid, int x, int y) {
    return grid.hasClearance(x, y);
}

bool PathSimplify::hasLineOfSight(QPointF a, QPointF b, const WalkableGrid& grid,
                                  const BlockedCells* blocked) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const long long steps =
        std::max(1LL, static_cast<long long>(std::ceil(std::sqrt(dx * dx + dy * dy) / 8.0)));
    const int n = grid.n();
    bool havePrevious = false;
    long long previousX = 0;
    long long previousY = 0;
    for (long long i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(steps);
        const long long sx = roundToCm(a.x() + dx * t) + grid.offsetCm();
        const long long sy = roundToCm(a.y() + dy * t) + grid.offsetCm();
        if (sx < 0 || sy < 0) return false;
        const long long cx = sx / WalkableGrid::kCellCm;
        const long long cy = sy / WalkableGrid::kCellCm;
        if (cx >= n || cy >= n) return false;
        // A sample in the cell of the previous one passed every test there already.
        if (havePrevious && cx == previousX && cy == previousY) continue;
        const int x = static_cast<int>(cx);
        const int y = static_cast<int>(cy);
        if (!grid.isWalkableCell(x, y)) return false;
        havePrevious = true;
        previousX = cx;
        previousY = cy;
        if (isBlocked(blocked, x + y * n)) return false;
        if (!grid.hasClearance(x, y)) return false;
        // Far from every wall, the next samples cannot leave the good cells around this one: skip the
        // ones that stay within (radius - 1) cells. Samples are at most 8 cm apart plus 1 cm of rounding.
        // Blocked cells are not in the radius, so a blocked set turns the skipping off.
        if (blocked == nullptr || blocked->empty()) {
            const int radius = grid.clearRadius(x, y);
            if (radius > 1) {
                const long long skip = (static_cast<long long>(radius - 1) * WalkableGrid::kCellCm - 1) / 8;
                i += std::min(skip, steps - i);
                havePrevious = false;
            }
        }
    }
    return true;
}

std::vector<QPointF> PathSimplify::simplifyToWaypointsCm(const std::vector<Cell>& path,
                                                         const WalkableGrid& grid,
                                                         const BlockedCells* blocked, QPointF start) {
    if (path.empty()) return {};
    std::vector<QPointF> points;
    points.reserve(path.size());
    for (const Cell& cell : path) points.push_back(grid.cellCenterCm(cell.x, cell.y));

    std::vector<QPointF> out;
    if (points.size() > 2) {
        QPointF anchor = points.front();
        for (std::size_t i = 2; i < points.size(); ++i) {
            if (!hasLineOfSight(anchor, points[i], grid, blocked)) {
                out.push_back(points[i - 1]);
                anchor = points[i - 1];
            }
        }
    }
    out.push_back(points.back());
    if (!hasLineOfSight(start, out.front(), grid, blocked)) out.insert(out.begin(), points.front());
    return out;
}

}  // namespace nav
