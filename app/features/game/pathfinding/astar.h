#pragma once

#include <cstdint>
#include <vector>

#include "features/game/pathfinding/blocked_cells.h"
#include "features/game/pathfinding/walkable_grid.h"

namespace nav {

/// Binary min-heap of single keys f * n * n + index, so that the lowest f comes first and, among equal
/// f, the lowest cell index. Keys are 64-bit: on the main map n * n is 360,000 and a path cost of
/// about 6,000 would already overflow 32 bits.
class _MinHeap {
public:
    explicit _MinHeap(int cellCount) : cells_(cellCount) {}

    void push(std::int64_t f, int index);
    /// Removes the smallest key and returns its cell index.
    int pop();
    /// The f of the key `pop` would remove next.
    std::int64_t peekF() const { return keys_.front() / cells_; }
    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }

private:
    std::int64_t cells_;
    std::vector<std::int64_t> keys_;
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
