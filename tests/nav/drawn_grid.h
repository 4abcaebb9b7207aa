#pragma once

#include <QByteArray>
#include <string>
#include <vector>

#include "world/pathfinding/walkable_grid.h"

namespace nav::test {

/// A square grid drawn as rows of text: '#' is a wall, anything else walkable. The grid's world
/// offset is half its side, as on the real maps.
inline WalkableGrid drawnGrid(const std::vector<std::string>& rows) {
    const int n = static_cast<int>(rows.size());
    QByteArray bits((n * n + 7) / 8, '\0');
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int i = x + y * n;
            if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != '#') {
                bits[i >> 3] = static_cast<char>(bits[i >> 3] | (1 << (i & 7)));
            }
        }
    }
    return WalkableGrid(bits, n, n * WalkableGrid::kCellCm / 2);
}

/// An open n x n grid with an optional frame of walls.
inline std::vector<std::string> openRows(int n, bool frame = false) {
    std::vector<std::string> rows(static_cast<std::size_t>(n), std::string(static_cast<std::size_t>(n), '.'));
    if (frame) {
        for (int i = 0; i < n; ++i) {
            rows[0][static_cast<std::size_t>(i)] =
                rows[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(i)] = '#';
            rows[static_cast<std::size_t>(i)][0] =
                rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(n - 1)] = '#';
        }
    }
    return rows;
}

}  // namespace nav::test
