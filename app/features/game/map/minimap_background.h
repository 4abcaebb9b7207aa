#pragma once

#include <QColor>
#include <QPicture>
#include <memory>

namespace nav {
class WalkableGrid;
}

namespace game_map {

/// The recorded picture of a walkable grid's walkable cells, in cell units (cell (x, y) is the unit
/// square at (x, y)), kept process-wide and shared by every map painter. It is recorded again only
/// when the active grid is another grid or has another side length than the one it was recorded from.
class MinimapBackground {
public:
    static constexpr QRgb kWalkableColor = 0xFF2E5C4A;

    /// The picture for the active walkable grid, recorded first when the cache does not match it.
    static const QPicture& pictureForActiveGrid();
    /// The side length in cells of the grid the picture was recorded from; -1 before the first record.
    static int cachedDim();
    /// How many pictures have been recorded in this process.
    static int recordCount();
    /// Records the picture of a grid: one rectangle per maximal run of walkable cells in each row.
    static QPicture record(const nav::WalkableGrid& grid);
};

}  // namespace game_map
