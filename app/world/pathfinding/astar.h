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

/// The cost and parent tables of one search, as if fresh: entries written by earlier searches are
/// told apart by a generation stamp, so a search neither clears nor allocates a table per call (on
/// the main map that would cost more than the search itself). One set per thread, used by one search
/// at a time.
class SearchTables {
public:
    static constexpr std::int32_t kUnreached = 0x7fffffff;

    static SearchTables& forThisThread(int cells);

    std::int32_t cost(int index) const {
        const Entry& entry = entries_[static_cast<std::size_t>(index)];
        return entry.stamp == generation_ ? entry.cost : kUnreached;
    }
    int parent(int index) const { return parent_[static_cast<std::size_t>(index)]; }
    void reach(int index, std::int32_t cost, int parent) {
        entries_[static_cast<std::size_t>(index)] = {generation_, cost};
        parent_[static_cast<std::size_t>(index)] = parent;
    }

private:
    // The stamp and the cost side by side: one cache line read per neighbour looked at.
    struct Entry {
        std::uint32_t stamp = 0;
        std::int32_t cost = 0;
    };

    void begin(int cells);

    std::vector<Entry> entries_;
    std::vector<std::int32_t> parent_;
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
    static int _heuristic(int x1, int y1, int x2, int y2);

private:
    std::vector<Cell> _reconstruct(const SearchTables& tables, int startIndex, int goalIndex) const;

    const WalkableGrid& grid_;
};

}  // namespace nav
