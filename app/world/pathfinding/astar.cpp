/*
 * Finds the cheapest cell path by A*, working on flat cell indices. Each search takes this
 * thread's tables and open set, seeds them with the start, then pops the lowest f and records
 * cheaper neighbours until the goal comes out. The path is then read backwards through the stored
 * parent steps. Both structures outlive the call, so they must be reset before each search.
 */
#include "world/pathfinding/astar.h"

#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <limits>

namespace nav {
namespace {

// Odd steps of kNeighbourSteps are the diagonal ones.
constexpr std::int32_t stepCost(int step) {
    return (step & 1) != 0 ? 14 : 10;
}
static_assert(kNeighbourSteps[1].first != 0 && kNeighbourSteps[1].second != 0 &&
              kNeighbourSteps[2].first == 0);

}  // namespace

SearchTables& SearchTables::forThisThread(int n) {
    thread_local SearchTables tables;
    tables.begin(n);
    return tables;
}

void SearchTables::begin(int n) {
    if (n != n_) {
        // A diagonal step from cell 0 reads index -(n + 1), and one from the last cell reads n * n
        // + n. For n = 600 the table thus has 360000 + 2 * 601 entries.
        const auto pad = static_cast<std::size_t>(n) + 1;
        entries_.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n) + 2 * pad, Entry{});
        base_ = entries_.data() + pad;
        n_ = n;
        generation_ = 0;
    }
    // A new generation makes every older entry read as unreached. Zero is skipped because
    // untouched entries carry that stamp.
    if (++generation_ == 0) {  // after 2^32 searches the stamps wrap: forget them all once
        std::fill(entries_.begin(), entries_.end(), Entry{});
        generation_ = 1;
    }
}

void _OpenSet::reset() {
    for (auto& b : buckets_) b.clear();
    // The largest value lets the first push set the lowest f to its own.
    lowestF_ = std::numeric_limits<std::int32_t>::max();
    count_ = 0;
}

std::vector<Cell> AStar::findPath(int startX, int startY, int goalX, int goalY,
                                  const BlockedCells* blocked) const {
    if (!grid_.isWalkableCell(startX, startY) || !grid_.isWalkableCell(goalX, goalY)) return {};
    if (startX == goalX && startY == goalY) return {Cell{startX, startY}};

    const int n = grid_.n();
    const int start = startX + startY * n;
    const int goal = goalX + goalY * n;
    std::array<int, 8> stepOffset{};
    for (std::size_t step = 0; step < 8; ++step)
        stepOffset[step] = kNeighbourSteps[step].first + kNeighbourSteps[step].second * n;
    SearchTables& tables = SearchTables::forThisThread(n);
    // The parent step 0 is a filler: _reconstruct stops at the start before following it.
    tables.reach(start, 0, 0);
    // The open set's storage is kept between searches, like the tables.
    thread_local _OpenSet open;
    open.reset();
    open.push(_heuristic(startX, startY, goalX, goalY), start);

    int pops = 0;
    while (!open.empty()) {
        const std::int32_t poppedF = open.peekF();
        const int current = open.pop();
        if (current == goal) return _reconstruct(tables, start, goal, stepOffset);
        // Stale entries count towards the limit too, since they are recognised only further down.
        if (++pops > kMaxPops) return {};
        const auto [x, y] = grid_.cellAt(current);
        const std::int32_t cost = tables.cost(current);
        // A stale key (the cell was reached more cheaply since) would expand to no improvement.
        if (poppedF != cost + _heuristic(x, y, goalX, goalY)) continue;
        // All eight neighbours are compared before any is taken, without a branch each: whether a
        // neighbour improves is data the branch predictor cannot learn.
        unsigned improving = 0;
        for (int step = 0; step < 8; ++step) {
            const std::int32_t tentative = cost + stepCost(step);
            // An equal cost does not count as improving, so the first parent found stays and a
            // cell is pushed again only at a lower f.
            improving |= static_cast<unsigned>(
                             tables.cost(current + stepOffset[static_cast<std::size_t>(step)]) > tentative)
                         << step;
        }
        // The mask drops steps the grid does not open, then each round clears the lowest bit:
        // 0b10010 takes step 1, then step 4.
        for (improving &= grid_.openSteps(x, y); improving != 0; improving &= improving - 1) {
            const int step = std::countr_zero(improving);
            const int next = current + stepOffset[static_cast<std::size_t>(step)];
            // The goal is exempt, so a route may end inside the avoided square.
            if (next != goal && isBlocked(blocked, next)) continue;
            const std::int32_t tentative = cost + stepCost(step);
            tables.reach(next, tentative, step);
            const auto [dx, dy] = kNeighbourSteps[step];
            open.push(tentative + _heuristic(x + dx, y + dy, goalX, goalY), next);
        }
    }
    return {};
}

std::vector<Cell> AStar::_reconstruct(const SearchTables& tables, int startIndex, int goalIndex,
                                      const std::array<int, 8>& stepOffset) const {
    std::vector<Cell> path;
    // Subtracting the step's offset gives the parent: with n = 600, index 1202 reached by (1, 1)
    // came from 601. The start's cost of 0 is never improved on, so the chain ends there.
    for (int index = goalIndex;; index -= stepOffset[static_cast<std::size_t>(tables.parentStep(index))]) {
        path.push_back(grid_.cellAt(index));
        if (index == startIndex) break;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace nav
