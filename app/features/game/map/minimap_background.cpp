/*
 * Records a walkable grid as filled rectangles, once whole and once in pieces, and keeps both in
 * one process-wide cache. pictureForActiveGrid is where the cache is refreshed, and
 * piecesForActiveGrid goes through it. cachedDim and recordCount only report the last recording,
 * so a caller that needs them current asks for the picture first.
 */
#include "features/game/map/minimap_background.h"

#include <QPainter>
#include <map>
#include <tuple>

#include "world/pathfinding/walkable_grid.h"

namespace game_map {

namespace {

struct Cache {
    QPicture picture;
    std::shared_ptr<const MinimapBackground::Pieces> pieces;
    std::shared_ptr<const nav::WalkableGrid> grid;
    int dim = -1;
    int records = 0;
};

Cache& cache() {
    static Cache c;
    return c;
}

/// Bit i of the grid's bitset, read the way the grid itself reads it.
bool walkableAt(const QByteArray& bits, int index) {
    // The lowest bit of a byte comes first: index 10 is bit 2 of byte 1.
    return (static_cast<unsigned char>(bits.constData()[index >> 3]) >> (index & 7)) & 1U;
}

/// Calls `run` with each maximal run of walkable cells of each row, as a rectangle of height 1.
template <class Run>
void forEachRun(const nav::WalkableGrid& grid, Run&& run) {
    const int n = grid.n();
    const QByteArray& bits = grid.bits();
    for (int y = 0; y < n; ++y) {
        int runStart = -1;
        // Column n counts as blocked, so a run reaching the right edge is closed there.
        for (int x = 0; x <= n; ++x) {
            // The test x < n must come first: at x = n the index would already be the next row's
            // first cell, or past the grid after the last row.
            const bool walkable = x < n && walkableAt(bits, y * n + x);
            if (walkable && runStart < 0) runStart = x;
            if (!walkable && runStart >= 0) {
                run(QRect(runStart, y, x - runStart, 1));
                runStart = -1;
            }
        }
    }
}

}  // namespace

QPicture MinimapBackground::record(const nav::WalkableGrid& grid) {
    QPicture picture;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor color = QColor::fromRgba(kWalkableColor);
    forEachRun(grid, [&](const QRect& run) { p.fillRect(run, color); });
    p.end();
    return picture;
}

MinimapBackground::Pieces MinimapBackground::recordPieces(const nav::WalkableGrid& grid) {
    std::map<std::tuple<int, int, int>, std::vector<QRect>> groups;
    forEachRun(grid, [&](const QRect& run) {
        // right() is the run's last cell, not one past it. A run from column 30 to 70 in row 17
        // goes to band 2, first block 0, last block 2.
        groups[{run.y() / kPieceRows, run.left() / kPieceColumns, run.right() / kPieceColumns}].push_back(run);
    });
    const QColor color = QColor::fromRgba(kWalkableColor);
    Pieces pieces;
    pieces.reserve(groups.size());
    for (const auto& [group, runs] : groups) {
        Piece piece;
        QPicture picture;
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing, false);
        for (const QRect& run : runs) {
            p.fillRect(run, color);
            piece.cells |= run;
        }
        // Recording must be ended before the picture's bytes are copied out below.
        p.end();
        piece.picture = QByteArray(picture.data(), qsizetype(picture.size()));
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

const QPicture& MinimapBackground::pictureForActiveGrid() {
    Cache& c = cache();
    const std::shared_ptr<const nav::WalkableGrid> grid = nav::WalkableGrid::instance();
    // The cache shares ownership of its grid, so a new grid cannot reappear at the old address and
    // pass for the recorded one.
    if (c.records == 0 || c.grid != grid || c.dim != grid->n()) {
        c.picture = record(*grid);
        // A new object replaces the old pieces rather than changing them, so tile jobs still
        // holding the old pointer keep reading unchanged data.
        c.pieces = std::make_shared<const Pieces>(recordPieces(*grid));
        c.grid = grid;
        c.dim = grid->n();
        // MapLayers compares this count to notice a new recording and drop its tiles.
        ++c.records;
    }
    return c.picture;
}

std::shared_ptr<const MinimapBackground::Pieces> MinimapBackground::piecesForActiveGrid() {
    pictureForActiveGrid();
    return cache().pieces;
}

int MinimapBackground::cachedDim() { return cache().dim; }

int MinimapBackground::recordCount() { return cache().records; }

}  // namespace game_map
