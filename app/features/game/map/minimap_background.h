#pragma once

#include <QByteArray>
#include <QColor>
#include <QPicture>
#include <QRect>
#include <memory>
#include <vector>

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
    /// The picture is also kept in pieces: the runs of a band of kPieceRows rows that start in one
    /// block of kPieceColumns columns and end in one, so that a part of the map plays only the pieces
    /// over it. Runs are never cut, so the pieces draw exactly what the whole picture draws.
    static constexpr int kPieceRows = 8;
    static constexpr int kPieceColumns = 32;

    /// Some runs of the picture recorded on their own; `cells` bounds them.
    struct Piece {
        QRect cells;
        QByteArray picture;  // the bytes of a QPicture
    };
    using Pieces = std::vector<Piece>;

    /// The picture for the active walkable grid, recorded first when the cache does not match it.
    static const QPicture& pictureForActiveGrid();
    /// The side length in cells of the grid the picture was recorded from; -1 before the first record.
    static int cachedDim();
    /// How many pictures have been recorded in this process.
    static int recordCount();
    /// The same picture for the active grid in pieces, recorded with it.
    static std::shared_ptr<const Pieces> piecesForActiveGrid();
    /// Records the picture of a grid: one rectangle per maximal run of walkable cells in each row.
    static QPicture record(const nav::WalkableGrid& grid);
    /// Records the same rectangles, each into the piece of its band, first block and last block.
    static Pieces recordPieces(const nav::WalkableGrid& grid);
};

}  // namespace game_map
