#pragma once

#include <QByteArray>

#include "map_model.h"

namespace assetgen {

/// The map as Tiled XML: isometric, 64 x 32 tiles, external tilesets, groups "Ground", "Blockers" and
/// "Decor", tile data as CSV.
QByteArray tmxText(const MapData& map);

}  // namespace assetgen
