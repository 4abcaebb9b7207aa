/*
 * Finds a cheapest path on a square grid with A*, numbering cells x + y * n. findPath pops the
 * cell with the lowest estimated total, tries its neighbours and records each improvement in the
 * cost and parent tables; once the goal is popped, _reconstruct follows the parents back. An
 * improved cell is pushed again instead of being updated in place, so the heap can hold several
 * keys for one cell.
 */
#include "features/game/pathfinding/astar.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>

namespace nav {

void _MinHeap::push(std::int64_t f, int index) {
    // The index must be below cells_ for the key to split again: with 360,000 cells, f 24 and
    // index 5 give 8,640,005, which divides back into 24, remainder 5.
    keys_.push_back(f * cells_ + index);
    std::push_heap(keys_.begin(), keys_.end(), std::greater<>());
}

int _MinHeap::pop() {
    // Moves the smallest key to the back, where it can be removed; the heap must not be empty.
    std::pop_heap(keys_.begin(), keys_.end(), std::greater<>());
    const std::int64_t key = keys_.back();
    keys_.pop_back();
    return static_cast<int>(key % cells_);
}

int AStar::_heuristic(int x1, int y1, int x2, int y2) {
    const int dx = std::abs(x1 - x2);
    const int dy = std::abs(y1 - y2);
    // For differences 3 and 1 this is 40 - 6 = 34, one diagonal step of 14 and two straight ones
    // of 10.
    return 10 * (dx + dy) - 6 * std::min(dx, dy);
}

std::vector<Cell> AStar::findPath(int startX, int startY, int goalX, int goalY, const BlockedCells* blocked) const {
    if (!grid_.isWalkableCell(startX, startY) || !grid_.isWalkableCell(goalX, goalY)) return {};
    if (startX == goalX && startY == goalY) return {Cell{startX, startY}};

    const int n = grid_.n();
    const int cells = n * n;
    const int start = startX + startY * n;
    const int goal = goalX + goalY * n;
    // Dense tables for the search's own use: a cell's cost is meaningful once it is below "unreached";
    // a parent is read only for reached cells other than the start.
    constexpr std::int32_t kUnreached = std::numeric_limits<std::int32_t>::max();
    std::vector<std::int32_t> g(static_cast<std::size_t>(cells), kUnreached);
    std::vector<std::int32_t> parent(static_cast<std::size_t>(cells));
    _MinHeap open(cells);
    g[static_cast<std::size_t>(start)] = 0;
    open.push(_heuristic(startX, startY, goalX, goalY), start);

    int pops = 0;
    while (!open.empty()) {
        const std::int64_t poppedF = open.peekF();
        const int current = open.pop();
        // The heuristic never exceeds the real remaining cost, so the first time the goal is
        // popped its path is already a cheapest one.
        if (current == goal) return _reconstruct(parent, start, goal);
        // Stale keys count towards the limit as well, since they are skipped only further down.
        if (++pops > kMaxPops) return {};
        const int x = current % n;
        const int y = current / n;
        const std::int32_t cost = g[static_cast<std::size_t>(current)];
        // A stale key (the cell was reached more cheaply since) would expand to no improvement.
        if (poppedF != cost + _heuristic(x, y, goalX, goalY)) continue;
        for (const auto& [dx, dy] : kNeighbourSteps) {
            if (!grid_.canStep(x, y, dx, dy)) continue;
            const int next = (x + dx) + (y + dy) * n;
            if (next != goal && isBlocked(blocked, next)) continue;
            const std::int32_t tentative = cost + ((dx != 0 && dy != 0) ? 14 : 10);
            std::int32_t& known = g[static_cast<std::size_t>(next)];
            // An equal cost is rejected too, which keeps the first parent found and avoids a
            // needless push.
            if (known <= tentative) continue;
            known = tentative;
            parent[static_cast<std::size_t>(next)] = current;
            open.push(static_cast<std::int64_t>(tentative) + _heuristic(x + dx, y + dy, goalX, goalY), next);
        }
    }
    return {};
}

std::vector<Cell> AStar::_reconstruct(const std::vector<std::int32_t>& parent, int startIndex, int goalIndex) const {
    const int n = grid_.n();
    std::vector<Cell> path;
    for (int index = goalIndex;; index = parent[static_cast<std::size_t>(index)]) {
        path.push_back(Cell{index % n, index / n});
        // Must come before the loop reads the next parent: nothing improves on the start's cost of
        // 0, so its parent entry is never written.
        if (index == startIndex) break;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace nav
