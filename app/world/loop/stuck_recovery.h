#pragma once

#include <QPointF>
#include <optional>

#include "world/pathfinding/blocked_cells.h"

namespace nav {
class WalkableGrid;
}

namespace game {

/// A new route to ask for after the walk made no progress.
struct ReplanRequest {
    QPointF goalCm;
    QPointF startCm;
    std::optional<nav::BlockedCells> blocked;  // none when nothing is avoided
};

/// Notices a walk toward a goal that makes no progress and asks for another route, around a square
/// of avoided grid cells that widens with every further failure.
class StuckRecovery {
public:
    static constexpr double kCheckSec = 1.0;
    static constexpr double kReplanCooldownSec = 2.0;
    static constexpr double kMinProgressPx = 20;
    static constexpr double kMinMovePx = 60;
    static constexpr int kMaxRadius = 4;
    static constexpr int kMaxAvoidCells = 80;

    /// The server's position of the player, on the ground (cm) and projected to the screen plane.
    struct SelfPosition {
        QPointF cm;
        QPointF screen;
    };

    /// One step of dt seconds while a goal is set and the player is server-driven. `goalScreen` is
    /// the goal projected to the screen plane; `self` is none before the first snapshot; the avoided
    /// cells are taken from `grid` (none: nothing to avoid).
    std::optional<ReplanRequest> step(double dt, QPointF goalCm, QPointF goalScreen,
                                      const std::optional<SelfPosition>& self, const nav::WalkableGrid* grid);

    /// Counts the cooldown after a replan down while no check runs.
    void coolDown(double dt) {
        if (replanCooldown_ > 0) replanCooldown_ -= dt;
    }
    /// Starts watching a new walk from `positionPx` (screen units), `goalDistPx` away.
    void startWalk(QPointF positionPx, double goalDistPx);
    /// Forgets the walk being watched (the check point, the last distance and the timer).
    void forgetWalk();
    /// The failure count and the avoided cells back to nothing.
    void reset();

    int stuckCount() const { return stuckCount_; }
    const nav::BlockedCells& avoidCells() const { return avoidCells_; }
    double replanCooldown() const { return replanCooldown_; }

    /// The walkable cells of the square of radius r around the cell of `pointCm`, the cell itself
    /// excepted, as grid indices; nothing outside the grid.
    static nav::BlockedCells avoidCellsAround(const nav::WalkableGrid& grid, QPointF pointCm, int radius);

private:
    double stuckTimer_ = 0;
    std::optional<QPointF> stuckCheckPos_;
    std::optional<double> lastGoalDistPx_;
    double replanCooldown_ = 0;
    int stuckCount_ = 0;
    nav::BlockedCells avoidCells_;
};

}  // namespace game
