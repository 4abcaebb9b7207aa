#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace tiled {

/// A tile layer's global ids (flags kept), row by row. A layer uses a handful of different ids over
/// hundreds of thousands of cells, so up to 256 of them are kept as one byte a cell indexing the
/// layer's own table of the ids it uses; a layer with more keeps the ids themselves.
class TileGrid {
public:
    TileGrid() = default;
    explicit TileGrid(const std::vector<std::uint32_t>& gids) { assign(gids); }

    void assign(const std::vector<std::uint32_t>& gids);
    /// `count` cells of `gid`.
    void assign(std::size_t count, std::uint32_t gid);
    /// Changes one cell; a new id past the table's 256 turns the grid to whole ids.
    void set(std::size_t index, std::uint32_t gid);

    std::size_t size() const { return small_.empty() ? wide_.size() : small_.size(); }
    bool empty() const { return size() == 0; }
    std::uint32_t operator[](std::size_t index) const {
        return small_.empty() ? wide_[index] : table_[small_[index]];
    }
    /// Every id the grid holds, each once (the empty id 0 among them where a cell is empty).
    std::vector<std::uint32_t> usedIds() const;
    std::vector<std::uint32_t> toVector() const;
    /// Bytes the cells and the table take.
    std::size_t byteSize() const;

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::uint32_t;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::uint32_t;
        Iterator(const TileGrid* grid, std::size_t index) : grid_(grid), index_(index) {}
        std::uint32_t operator*() const { return (*grid_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

    private:
        const TileGrid* grid_;
        std::size_t index_;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }

private:
    /// The table index of `gid`, added when new; -1 when the table is full.
    int indexOf(std::uint32_t gid);

    std::vector<std::uint32_t> table_;
    std::vector<std::uint8_t> small_;
    std::vector<std::uint32_t> wide_;
};

}  // namespace tiled
