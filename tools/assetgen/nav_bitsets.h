#pragma once

#include <QByteArray>
#include <vector>

#include "map_model.h"

namespace assetgen {

/// The walkability bitset of a map: bit (i AND 7) of byte (i >> 3) is 1 when cell i is walkable.
/// Maps whose size is a multiple of 8 cells need no padding; the subway maps carry six spare bytes.
QByteArray walkableBits(const MapData& map);

/// The C++ source that compiles the maps' Base64 bitsets into the client.
QByteArray bitsetsSource(const std::vector<MapData>& maps);

}  // namespace assetgen
