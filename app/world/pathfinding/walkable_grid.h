#pragma once

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace nav {

/// The eight neighbour steps in search order: east first, then clockwise.
inline constexpr std::pair<int, int> kNeighbourSteps[8] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                                           {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

/// For each 3 x 3 block of walkable bits around a cell (bit (dx + 1) + 3 * (dy + 1)), the steps of
/// `kNeighbourSteps` that may be taken from its centre: into a walkable cell, and diagonally only when
/// both cells beside the diagonal are walkable.
inline constexpr std::array<std::uint8_t, 512> kOpenStepsOfBlock = [] {
    std::array<std::uint8_t, 512> table{};
    for (unsigned block = 0; block < 512; ++block) {
        const auto has = [block](int dx, int dy) { return ((block >> ((dx + 1) + 3 * (dy + 1))) & 1U) != 0; };
        unsigned open = 0;
        for (unsigned step = 0; step < 8; ++step) {
            const auto [dx, dy] = kNeighbourSteps[step];
            if (has(dx, dy) && (dx == 0 || dy == 0 || (has(dx, 0) && has(0, dy)))) open |= 1U << step;
        }
        table[block] = static_cast<std::uint8_t>(open);
    }
    return table;
}();

/// One 32 cm cell of a walkable grid, by column and row.
struct Cell {
    int x = 0;
    int y = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

/// Which 32 cm cells of a map's ground a character may stand on, one bit per cell. One grid is active
/// at a time (the grid of the active map); it is replaced as a whole on a map switch, so a caller that
/// holds the previous grid keeps a consistent one.
class WalkableGrid {
public:
    static constexpr int kCellCm = 32;

    WalkableGrid(QByteArray bits, int n, int offsetCm);

    /// The grid of the active map, built on first use for the active map id.
    static std::shared_ptr<const WalkableGrid> instance();
    /// Makes the grid of `mapId` the active one and the map active; nothing when it already is.
    static void switchMapTo(const QString& mapId);
    /// Builds the grid of a map id from its compiled-in bitset and the map's geometry.
    static std::shared_ptr<WalkableGrid> _loadFor(const QString& mapId);
    /// The compiled-in Base64 bitset of a map id, empty for a map without one of its own.
    static std::string_view _bitsBase64For(const QString& mapId);
    /// The map id of the last switch ("virnak_2km" until the first one).
    static QString _currentMapId();
    /// Forgets the process-wide grid and map id, as at start-up (tests only).
    static void _resetForTesting();

    /// Decodes a Base64 bitset for n x n cells: empty when the text is not Base64 or too short.
    static std::optional<QByteArray> decodeBits(std::string_view base64, int n);

    const QByteArray& bits() const { return bits_; }
    int n() const { return n_; }
    int cellCm() const { return kCellCm; }
    int offsetCm() const { return offsetCm_; }

    /// The cell holding a world point in whole centimetres, or (-1, -1) outside the grid.
    std::pair<int, int> cmToCell(int xCm, int yCm) const;
    /// The centre of a cell in world centimetres.
    QPointF cellCenterCm(int x, int y) const;
    bool isInside(int x, int y) const { return x >= 0 && y >= 0 && x < n_ && y < n_; }
    /// False outside the grid, else the cell's bit.
    bool isWalkableCell(int x, int y) const { return isInside(x, y) && bitAt(x + y * n_); }
    /// The cell's 8-connected component label, -1 for an unwalkable cell or outside the grid.
    int componentOf(int x, int y) const;
    /// Whether the component labels have been computed.
    bool hasComponents() const { return !components_.empty(); }
    /// Whether a step (dx, dy) from a walkable cell may be taken: the target is walkable and a
    /// diagonal step does not cut a corner.
    bool canStep(int x, int y, int dx, int dy) const;
    /// Whether all eight neighbours of a cell lie inside the grid and are walkable (computed for the
    /// whole grid on first use, like the component labels).
    bool hasClearance(int x, int y) const;
    /// How far (in cells, Chebyshev distance) a cell is from the nearest cell that is not walkable with
    /// clearance, or from outside the grid: 0 for such a cell, else every cell closer than this value
    /// is walkable with clearance. Computed for the whole grid on first use.
    int clearRadius(int x, int y) const {
        if (!isInside(x, y)) return 0;
        if (clearRadius_.empty()) _ensureClearRadius();
        return clearRadius_[static_cast<std::size_t>(x + y * n_)];
    }
    /// The steps of `kNeighbourSteps` that `canStep` allows from (x, y), as bits 0 to 7.
    unsigned openSteps(int x, int y) const {
        if (x > 0 && y > 0 && x + 1 < n_ && y + 1 < n_) {
            const int west = x - 1 + y * n_;
            return kOpenStepsOfBlock[bits3At(west - n_) | bits3At(west) << 3 | bits3At(west + n_) << 6];
        }
        return _openStepsAtEdge(x, y);
    }
    /// The cell of index x + y * n.
    Cell cellAt(int index) const {
        // A multiplication by the rounded-up reciprocal of n, exact for every index below n * n while
        // n < 8192 (then index * error < 2^40); a search splits an index on every pop.
        const int y = rowMagic_ != 0 ? static_cast<int>((static_cast<std::uint64_t>(index) * rowMagic_) >> 40)
                                     : index / n_;
        return {index - y * n_, y};
    }

private:
    bool bitAt(int index) const {
        return (static_cast<unsigned char>(bits_.constData()[index >> 3]) >> (index & 7)) & 1U;
    }
    // The bits of cells index, index + 1 and index + 2 (all inside the grid), from the bytes holding
    // the first and the last of them.
    unsigned bits3At(int index) const {
        const auto* bytes = reinterpret_cast<const unsigned char*>(bits_.constData());
        const unsigned pair = bytes[index >> 3] | (static_cast<unsigned>(bytes[(index + 2) >> 3]) << 8);
        return (pair >> (index & 7)) & 7U;
    }
    unsigned _openStepsAtEdge(int x, int y) const;
    void _ensureComponents() const;
    void _ensureClearance() const;
    void _ensureClearRadius() const;

    QByteArray bits_;
    int n_;
    int offsetCm_;
    std::uint64_t rowMagic_;
    mutable std::vector<std::int32_t> components_;
    mutable std::vector<bool> clearance_;
    mutable std::vector<std::uint16_t> clearRadius_;
};

}  // namespace nav
