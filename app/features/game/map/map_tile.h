#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <memory>

#include "features/game/map/minimap_painter.h"

namespace game_map {

/// One square of the painted map at one view scale, in device pixels: tile (i, j) covers the pixels
/// [i T, (i + 1) T) x [j T, (j + 1) T) of the map drawn at `scale` x `dpr` from the map's top-left corner.
/// It carries everything its drawing reads, so that it can be drawn on a worker thread.
struct MapTileJob {
    static constexpr int kSize = 256;

    int level = 0;
    int i = 0;
    int j = 0;
    double scale = 1;
    qreal dpr = 1;
    /// The painted map's own size (the view's, in logical pixels).
    QSize mapSize;
    MinimapPainter look;
    /// The recorded picture of the walkable cells in pieces.
    std::shared_ptr<const MinimapBackground::Pieces> walkable;
    double halfExtent = 0;
};

/// The ground and the zones of one tile, each the part of a premultiplied square of kSize device pixels
/// that anything was drawn on, with where that part lies in the square; a null image where nothing is
/// drawn (beyond the diamond, away from the zones).
struct MapTile {
    QImage ground;
    QImage zones;
    QRect groundDrawn;
    QRect zonesDrawn;
};

/// Draws a tile; reads only the job.
MapTile renderMapTile(const MapTileJob& job);

}  // namespace game_map
