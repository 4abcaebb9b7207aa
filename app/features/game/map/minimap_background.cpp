#include "features/game/map/minimap_background.h"

#include <QPainter>

#include "world/pathfinding/walkable_grid.h"

namespace game_map {

namespace {

struct Cache {
    QPicture picture;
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
    return (static_cast<unsigned char>(bits.constData()[index >> 3]) >> (index & 7)) & 1U;
}

}  // namespace

QPicture MinimapBackground::record(const nav::WalkableGrid& grid) {
    QPicture picture;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor color = QColor::fromRgba(kWalkableColor);
    const int n = grid.n();
    const QByteArray& bits = grid.bits();
    for (int y = 0; y < n; ++y) {
        int runStart = -1;
        // Column n counts as blocked, so a run reaching the right edge is closed there.
        for (int x = 0; x <= n; ++x) {
            const bool walkable = x < n && walkableAt(bits, y * n + x);
            if (walkable && runStart < 0) runStart = x;
            if (!walkable && runStart >= 0) {
                p.fillRect(QRect(runStart, y, x - runStart, 1), color);
                runStart = -1;
            }
        }
    }
    p.end();
    return picture;
}

const QPicture& MinimapBackground::pictureForActiveGrid() {
    Cache& c = cache();
    const std::shared_ptr<const nav::WalkableGrid> grid = nav::WalkableGrid::instance();
    if (c.records == 0 || c.grid != grid || c.dim != grid->n()) {
        c.picture = record(*grid);
        c.grid = grid;
        c.dim = grid->n();
        ++c.records;
    }
    return c.picture;
}

int MinimapBackground::cachedDim() { return cache().dim; }

int MinimapBackground::recordCount() { return cache().records; }

}  // namespace game_map
