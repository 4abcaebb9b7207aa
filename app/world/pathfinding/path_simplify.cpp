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

// One coordinate of the samples origin + delta * (i / steps), each rounded by roundToCm, against the
// cells of a grid along that axis.
class SampleAxis {
public:
    SampleAxis(double origin, double delta, long long steps, const WalkableGrid& grid)
        : steps_(steps), moving_(delta != 0) {
        constexpr double kCell = WalkableGrid::kCellCm;
        const double samplesPerCm = static_cast<double>(steps) / delta;
        const double offset = grid.offsetCm();
        // Far above the rounding error of a sample and of a bound below: a few units in the last place
        // of the coordinates involved.
        const double slack = 1e-6 + 1e-12 * (std::abs(origin) + std::abs(delta) + offset + grid.n() * kCell);
        // A value below high + 0.5 rounds to at most high, one above low - 0.5 to at least low. The edge
        // of cell 0 the samples move towards, less the slack, in samples from the origin:
        firstEdge_ = (delta > 0 ? kCell - 0.5 - slack : -0.5 + slack) - offset - origin;
        firstEdge_ *= samplesPerCm;
        samplesPerCell_ = kCell * samplesPerCm;
        samplesPerReach_ = std::abs(samplesPerCell_);
    }

    /// The last sample whose rounded coordinate is sure to lie within `reach` cells of cell `cell`,
    /// found from the side the samples move towards; they move monotonically, so all samples from one
    /// inside up to it lie inside. May be below the true last one, never above; at most `steps`.
    long long lastSampleNear(long long cell, long long reach) const {
        if (!moving_) return steps_;
        const double bound = firstEdge_ + static_cast<double>(cell) * samplesPerCell_ +
                             static_cast<double>(reach) * samplesPerReach_;
        // Sample j stays inside for j <= bound: the slack keeps the bound below the first sample
        // that may leave. A bound that is not a number gives no jump.
        if (bound > static_cast<double>(steps_)) return steps_;
        if (!(bound > 0)) return -1;
        return static_cast<long long>(bound);
    }

private:
    long long steps_;
    bool moving_;
    double firstEdge_ = 0;
    double samplesPerCell_ = 0;
    double samplesPerReach_ = 0;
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
    const SampleAxis alongX(a.x(), dx, steps, grid);
    const SampleAxis alongY(a.y(), dy, steps, grid);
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
        const long long last = std::min(alongX.lastSampleNear(cx, reach), alongY.lastSampleNear(cy, reach));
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
