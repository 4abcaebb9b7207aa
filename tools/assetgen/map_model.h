#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "tilesets.h"

namespace assetgen {

/// A tile object of an object layer: its global tile id (flip flags included) and its ground point in
/// Tiled's isometric object coordinates (tile-height pixels along both map axes).
struct DecorObject {
    int id = 0;
    std::uint32_t gid = 0;
    double x = 0;
    double y = 0;
    int width = 0;
    int height = 0;
};

struct TileLayer {
    QString name;
    std::vector<std::uint32_t> data;  // n x n global tile ids, row by row
};

struct ObjectLayer {
    QString name;
    std::vector<DecorObject> objects;
};

/// One isometric map with 64 x 32 tiles, one tile per 32 cm walkable cell. The tile layers of the
/// "Blockers" group are the only source of walkability: a cell is walkable when none of them holds a
/// tile there.
struct MapData {
    QString mapId;
    QString fileName;  // under assets/render/map/
    int n = 0;
    std::vector<TileLayer> ground;    // group "Ground"
    std::vector<TileLayer> blockers;  // group "Blockers"
    std::vector<ObjectLayer> decor;   // group "Decor"

    /// One flag per cell, true when no "Blockers" layer holds a tile there.
    std::vector<bool> walkable() const;
};

/// The maps of every map id with a map file of its own.
std::vector<MapData> buildMaps();

/// Labels the 8-connected components of a walkability grid, with no step cutting a corner; -1 for an
/// unwalkable cell.
std::vector<int> labelComponents(const std::vector<bool>& walkable, int n);

}  // namespace assetgen
