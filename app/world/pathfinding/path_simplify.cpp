#include "world/pathfinding/path_simplify.h"

#include <algorithm>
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

// One coordinate of the samples origin + delta * (i / steps), each rounded by roundToCm.
class SampleAxis {
public:
    SampleAxis(double origin, double delta, long long steps)
        : origin_(origin),
          delta_(delta),
          steps_(steps),
          samplesPerCm_(static_cast<double>(steps) / delta),
          // Far above the rounding error of a sample (a few units in the last place of |origin| + |delta|)
          // and of the bound worked out below.
          slack_(1e-6 + 1e-12 * (std::abs(origin) + std::abs(delta))) {}

    /// The last sample whose rounded coordinate is sure to lie in [low, high], found from the side the
    /// samples move towards; samples move monotonically, so all earlier ones from a sample inside the
    /// range lie in it too. May be below the true last one, never above; at most `steps`.
    long long lastSampleWithin(long long low, long long high) const {
        if (delta_ == 0) return steps_;
        // A value below high + 0.5 rounds to at most high, one above low - 0.5 to at least low.
        const double edge = delta_ > 0 ? static_cast<double>(high) + 0.5 : static_cast<double>(low) - 0.5;
        const double margin = slack_ + 1e-12 * std::abs(edge);
        const double bound = (edge - (delta_ > 0 ? margin : -margin) - origin_) * samplesPerCm_;
        // Sample j stays inside while j < bound. A bound that is not a number gives no jump.
        if (bound > static_cast<double>(steps_)) return steps_;
        if (!(bound > 0)) return -1;
        // The greatest whole number below the bound.
        const auto whole = static_cast<long long>(bound);
        return static_cast<double>(whole) == bound ? whole - 1 : whole;
    }

private:
    double origin_;
    double delta_;
    long long steps_;
    double samplesPerCm_;
    double slack_;
};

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
    const bool mayJump = blocked == nullptr || blocked->empty();
    const SampleAxis alongX(a.x(), dx, steps);
    const SampleAxis alongY(a.y(), dy, steps);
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
        // A clear radius of at least 1: walkable, with clearance.
        const int radius = grid.clearRadius(x, y);
        if (radius == 0) return false;
        if (isBlocked(blocked, x + y * n)) return false;
        havePrevious = true;
        previousX = cx;
        previousY = cy;
        // Every cell within (radius - 1) of this one is good (only this one when a blocked set is given,
        // as blocked cells are not in the radius), and the samples run straight through that square: go
        // on after the last sample sure to lie in it.
        const long long reach = mayJump ? radius - 1 : 0;
        const long long lowX = (cx - reach) * WalkableGrid::kCellCm - grid.offsetCm();
        const long long lowY = (cy - reach) * WalkableGrid::kCellCm - grid.offsetCm();
        const long long side = (2 * reach + 1) * WalkableGrid::kCellCm - 1;
        const long long last =
            std::min(alongX.lastSampleWithin(lowX, lowX + side), alongY.lastSampleWithin(lowY, lowY + side));
        i = std::max(i, last);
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
