#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <vector>

namespace stress {

/// The stress scene's numbers, shared by our engine's scene and the SDL2 reference.
constexpr int kMapTiles = 600;
constexpr int kTileW = 128;
constexpr int kTileH = 64;
constexpr int kTileVariants = 8;
constexpr int kViewW = 1280;
constexpr int kViewH = 720;
constexpr int kMonsters = 99;
constexpr int kPlayers = 99;
constexpr int kParticles = 1300;
constexpr int kActorFrames = 8;
constexpr int kActorSize = 128;
constexpr double kFrameStep = 1.0 / 60;

/// Generated images: a tileset page of diamond tiles, an actor page of animation frames, a glow.
struct Assets {
    QImage tileset;  // kTileVariants tiles in one row
    QImage actors;   // kActorFrames frames in one row
    QImage glow;     // 16 x 16 soft dot
    std::vector<QImage> labels;  // one name label per actor, monsters first
    /// Ground layer ids (1-based, 0 none) and a sparse second layer, row by row.
    std::vector<std::uint32_t> ground;
    std::vector<std::uint32_t> overlay;
};
const Assets& assets();

/// Where actor i stands at time t (world pixels, around the map's centre, inside the view).
QPointF actorPosition(int i, double t);
/// The particle palette.
std::uint32_t particleColour(int i);

/// The camera's centre at time t: a slow pan that crosses tile boundaries.
QPointF cameraCentre(double t);

/// Screen position of a tile's anchor, relative to the map's top-left corner, and the map's pixel size.
inline QPointF tileAnchor(int column, int row) {
    return QPointF(kMapTiles * kTileW / 2.0 + kTileW / 2.0 * (column - row), kTileH / 2.0 * (row + column) + kTileH / 2.0);
}
inline QPointF mapOrigin() {
    const double w = kTileW * (2.0 * kMapTiles) / 2, h = (2.0 * kMapTiles) * kTileH / 2;
    return QPointF(-w / 2, -h / 2);
}

/// The tile range that covers a world rectangle with the culling margins (inclusive bounds).
struct TileRange {
    int c0, c1, r0, r1;
    bool empty() const { return c1 < c0 || r1 < r0; }
    bool operator==(const TileRange&) const = default;
};
TileRange visibleTiles(double left, double top, double right, double bottom);

/// Calls `fn(tileId, worldAnchor)` for every tile of both layers drawn for the view rectangle:
/// inside the visible range and within the culling margins of its anchor.
template <class Fn>
void forEachVisibleTile(double left, double top, double right, double bottom, Fn&& fn) {
    const TileRange range = visibleTiles(left, top, right, bottom);
    if (range.empty()) return;
    const QPointF o = mapOrigin();
    const double L = left - o.x() - 256, R = right - o.x() + 256, T = top - o.y() - 1280, B = bottom - o.y() + 384;
    for (const auto* layer : {&assets().ground, &assets().overlay})
        for (int r = range.r0; r <= range.r1; ++r)
            for (int c = range.c0; c <= range.c1; ++c) {
                const std::uint32_t id = (*layer)[std::size_t(r) * kMapTiles + c];
                if (id == 0) continue;
                const QPointF a = tileAnchor(c, r);
                if (a.x() < L || a.x() > R || a.y() < T || a.y() > B) continue;
                fn(id, a + o);
            }
}

}  // namespace stress
