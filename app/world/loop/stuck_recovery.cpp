/*
 * Checks about once a second whether a walk still gets somewhere, comparing the player's screen
 * position and goal distance with the previous check. A failed check yields a replan request and
 * starts a cooldown; from the second failure in a row, avoided cells pile up and go with it. A
 * passed check clears both count and cells.
 */
#include "world/loop/stuck_recovery.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <limits>

#include "world/pathfinding/walkable_grid.h"

namespace game {

// Leaves the timer, the failure count and the avoided cells alone, so a replanned walk builds on
// the failures before it.
void StuckRecovery::startWalk(QPointF positionPx, double goalDistPx) {
    stuckCheckPos_ = positionPx;
    lastGoalDistPx_ = goalDistPx;
}

void StuckRecovery::forgetWalk() {
    stuckCheckPos_.reset();
    lastGoalDistPx_.reset();
    stuckTimer_ = 0;
}

void StuckRecovery::reset() {
    stuckCount_ = 0;
    avoidCells_.clear();
}

std::optional<ReplanRequest> StuckRecovery::step(double dt, QPointF goalCm, QPointF goalScreen,
                                                const std::optional<SelfPosition>& self,
                                                const nav::WalkableGrid* grid) {
    // The timer was zeroed by the failed check and stands still here, so the next check comes
    // about 3 s after a failure: 2 s of cooldown, then a full interval.
    if (replanCooldown_ > 0) {
        replanCooldown_ -= dt;
        return std::nullopt;
    }
    stuckTimer_ += dt;
    if (stuckTimer_ < kCheckSec) return std::nullopt;
    stuckTimer_ = 0;
    if (!self) return std::nullopt;

    const QPointF p = self->cm;
    const QPointF sp = self->screen;
    const double goalDist = QLineF(sp, goalScreen).length();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Without an earlier check the values are infinite, so a first check cannot fail and only
    // records where the walk stands.
    const double moved = stuckCheckPos_ ? QLineF(sp, *stuckCheckPos_).length() : kInf;
    const double progress = lastGoalDistPx_ ? *lastGoalDistPx_ - goalDist : kInf;
    // Both must fall short: a detour that moves 60 px without nearing the goal still passes.
    const bool stuck = stuckCheckPos_ && progress < kMinProgressPx && moved < kMinMovePx;
    lastGoalDistPx_ = goalDist;

    std::optional<ReplanRequest> request;
    if (stuck) {
        ++stuckCount_;
        replanCooldown_ = kReplanCooldownSec;
        if (stuckCount_ >= 2) {
            // On open ground in one spot, failures 2 to 5 use radius 1 to 4 and hold 8, 24, 48 and
            // 80 cells; 80 reaches the limit and starts over.
            const nav::BlockedCells around =
                grid ? avoidCellsAround(*grid, p, std::min(stuckCount_ - 1, kMaxRadius)) : nav::BlockedCells{};
            const std::size_t before = avoidCells_.size();
            avoidCells_.insert(around.begin(), around.end());
            // Nothing new to avoid, or a square too wide to route around: start over.
            if (avoidCells_.size() == before || avoidCells_.size() >= kMaxAvoidCells) {
                avoidCells_.clear();
                stuckCount_ = 0;
            }
        }
        request = ReplanRequest{goalCm, p, avoidCells_.empty() ? std::nullopt : std::optional(avoidCells_)};
    } else {
        reset();
    }
    stuckCheckPos_ = sp;
    return request;
}

nav::BlockedCells StuckRecovery::avoidCellsAround(const nav::WalkableGrid& grid, QPointF pointCm, int radius) {
    nav::BlockedCells cells;
    const auto [cx, cy] = grid.cmToCell(int(std::lround(pointCm.x())), int(std::lround(pointCm.y())));
    if (cx < 0 || cy < 0) return cells;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            // hasLineOfSight fails at once from a blocked cell, so the player's own cell stays
            // out.
            if (dx == 0 && dy == 0) continue;
            const int x = cx + dx;
            const int y = cy + dy;
            if (grid.isWalkableCell(x, y)) cells.insert(x + grid.n() * y);
        }
    }
    return cells;
}

}  // namespace game
