#include "world/pathfinding/astar.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <limits>

namespace nav {

SearchTables& SearchTables::forThisThread(int cells) {
    thread_local SearchTables tables;
    tables.begin(cells);
    return tables;
}

void SearchTables::begin(int cells) {
    if (static_cast<int>(entries_.size()) != cells) {
        entries_.assign(static_cast<std::size_t>(cells), Entry{});
        parent_.resize(static_cast<std::size_t>(cells));
        generation_ = 0;
    }
    if (++generation_ == 0) {  // after 2^32 searches the stamps wrap: forget them all once
        std::fill(entries_.begin(), entries_.end(), Entry{});
        generation_ = 1;
    }
}

void _OpenSet::reset() {
    for (auto& b : buckets_) b.clear();
    lowestF_ = std::numeric_limits<std::int32_t>::max();
    count_ = 0;
}

int AStar::_heuristic(int x1, int y1, int x2, int y2) {
    const int dx = std::abs(x1 - x2);
    const int dy = std::abs(y1 - y2);
    return 10 * (dx + dy) - 6 * std::min(dx, dy);
}

std::vector<Cell> AStar::findPath(int startX, int startY, int goalX, int goalY,
                                  const BlockedCells* blocked) const {
    if (!grid_.isWalkableCell(startX, startY) || !grid_.isWalkableCell(goalX, goalY)) return {};
    if (startX == goalX && startY == goalY) return {Cell{startX, startY}};

    const int n = grid_.n();
    const int cells = n * n;
    const int start = startX + startY * n;
    const int goal = goalX + goalY * n;
    SearchTables& tables = SearchTables::forThisThread(cells);
    tables.reach(start, 0, start);
    // The open set's storage is kept between searches, like the tables.
    thread_local _OpenSet open;
    open.reset();
    open.push(_heuristic(startX, startY, goalX, goalY), start);

    int pops = 0;
    while (!open.empty()) {
        const std::int32_t poppedF = open.peekF();
        const int current = open.pop();
        if (current == goal) return _reconstruct(tables, start, goal);
        if (++pops > kMaxPops) return {};
        const int x = current % n;
        const int y = current / n;
        const std::int32_t cost = tables.cost(current);
        // A stale key (the cell was reached more cheaply since) would expand to no improvement.
        if (poppedF != cost + _heuristic(x, y, goalX, goalY)) continue;
        const unsigned steps = grid_.openSteps(x, y);
        for (int step = 0; step < 8; ++step) {
            if ((steps & (1U << step)) == 0) continue;
            const auto [dx, dy] = kNeighbourSteps[step];
            const int next = (x + dx) + (y + dy) * n;
            if (next != goal && isBlocked(blocked, next)) continue;
            const std::int32_t tentative = cost + ((dx != 0 && dy != 0) ? 14 : 10);
            if (tables.cost(next) <= tentative) continue;
            tables.reach(next, tentative, current);
            open.push(tentative + _heuristic(x + dx, y + dy, goalX, goalY), next);
        }
    }
    return {};
}

std::vector<Cell> AStar::_reconstruct(const SearchTables& tables, int startIndex, int goalIndex) const {
    const int n = grid_.n();
    std::vector<Cell> path;
    for (int index = goalIndex;; index = tables.parent(index)) {
        path.push_back(Cell{index % n, index / n});
        if (index == startIndex) break;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace nav
