#pragma once

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "world/pathfinding/blocked_cells.h"
#include "world/pathfinding/index_bitset.h"
#include "world/pathfinding/walkable_grid.h"

namespace nav {

/// The open set of the search: cell indices by f, the lowest f first and, among equal f, the lowest
/// index. With octile costs and the octile heuristic, f never falls along a step and rises by at most
/// twice the step's cost (28), so every open f lies within 32 of the lowest: one set of indices per f
/// in a ring of 32, each a bitset whose least member is found in a few word operations. A cell is
/// pushed again only at a lower f than before, so no f holds the same index twice.
class _OpenSet {
public:
    /// Room for the f of every open entry above the lowest.
    static constexpr int kSpan = 32;

    /// Empties the set, keeping its storage for the next search.
    void reset();
    /// Adds `index` at `f`, which lies in [lowest open f, lowest open f + kSpan) unless the set is empty.
    void push(std::int32_t f, int index) {
        // Emptied by a pop, the set keeps the popped f, which no later push goes below.
        if (count_ == 0) lowestF_ = std::min(lowestF_, f);
        Q_ASSERT(f >= lowestF_ && f < lowestF_ + kSpan);
        bucket(f).insert(index);
        ++count_;
    }
    /// Removes the entry of lowest f (and lowest index among those) and returns its index.
    int pop() {
        --count_;
        return bucket(peekF()).popLeast();
    }
    /// The f of the entry `pop` would remove next; the set must not be empty.
    std::int32_t peekF() {
        while (bucket(lowestF_).empty()) ++lowestF_;
        return lowestF_;
    }
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

private:
    IndexBitset& bucket(std::int32_t f) { return buckets_[static_cast<std::size_t>(f) % kSpan]; }

    std::array<IndexBitset, kSpan> buckets_;
    // Not above the lowest open f: it is raised to it only when an entry is wanted, since the entries
    // pushed after a pop may have the popped f again.
    std::int32_t lowestF_ = 0x7fffffff;
    std::size_t count_ = 0;
};

/// The cost and parent step tables of one search, as if fresh: entries written by earlier searches
/// are told apart by a generation stamp, so a search neither clears nor allocates a table per call (on
/// the main map that would cost more than the search itself). One set per thread, used by one search
/// at a time.
class SearchTables {
public:
    static constexpr std::int32_t kUnreached = 0x7fffffff;

    /// The tables of this thread for an n x n grid, emptied.
    static SearchTables& forThisThread(int n);

    /// The cost of a cell; also readable (unreached) for the n + 1 indices on either side of the grid,
    /// so that all eight neighbours of any cell may be read before the closed steps are dropped.
    std::int32_t cost(int index) const {
        const Entry& entry = base_[index];
        return entry.stamp == generation_ ? static_cast<std::int32_t>(entry.costAndStep >> 3) : kUnreached;
    }
    /// The step of `kNeighbourSteps` by which the cell was reached from its parent.
    int parentStep(int index) const { return static_cast<int>(base_[index].costAndStep & 7U); }
    /// Records a cost below 2^29 (a search of at most kMaxPops pops stays far below it).
    void reach(int index, std::int32_t cost, int parentStep) {
        Q_ASSERT(cost >= 0 && cost < (1 << 29));
        base_[index] = {generation_,
                        static_cast<std::uint32_t>(cost) << 3 | static_cast<std::uint32_t>(parentStep)};
    }

private:
    // The stamp, the cost and the step from the parent in one 8-byte entry: one cache line read and
    // written per neighbour looked at.
    struct Entry {
        std::uint32_t stamp = 0;
        std::uint32_t costAndStep = 0;
    };

    void begin(int n);

    std::vector<Entry> entries_;
    Entry* base_ = nullptr;  // the entry of cell 0, n + 1 entries into the table
    int n_ = -1;
    std::uint32_t generation_ = 0;
};

/// A* over the walkable grid with octile costs (10 orthogonal, 14 diagonal) and no corner cutting.
class AStar {
public:
    static constexpr int kMaxPops = 120000;

    explicit AStar(const WalkableGrid& grid) : grid_(grid) {}

    /// The cell path from start to goal, both included; empty when there is none, when either end is
    /// not walkable, or when the search needs more than 120000 counted pops. Cells in `blocked` are
    /// never entered, except the goal.
    std::vector<Cell> findPath(int startX, int startY, int goalX, int goalY,
                               const BlockedCells* blocked = nullptr) const;

    /// Octile distance: 10 * max + 4 * min of the coordinate differences.
    static int _heuristic(int x1, int y1, int x2, int y2) {
        const int dx = x1 > x2 ? x1 - x2 : x2 - x1;
        const int dy = y1 > y2 ? y1 - y2 : y2 - y1;
        return 10 * (dx + dy) - 6 * std::min(dx, dy);
    }

private:
    std::vector<Cell> _reconstruct(const SearchTables& tables, int startIndex, int goalIndex,
                                   const std::array<int, 8>& stepOffset) const;

    const WalkableGrid& grid_;
};

}  // namespace nav
