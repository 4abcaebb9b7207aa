#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <optional>

#include "tiled/tiled_map.h"

namespace tiled {

/// A parsed map, or why the text could not be read.
struct MapResult {
    std::optional<TiledMap> map;
    QString error;
    explicit operator bool() const { return map.has_value(); }
};

struct TilesetResult {
    std::optional<Tileset> tileset;
    QString error;
};

/// External tileset texts keyed by the `source` attribute that names them in the map.
using TilesetSources = QHash<QString, QByteArray>;

/// Reads a TMX map (orthogonal or isometric; tile, object, image and group layers; CSV, XML or
/// base64 data, plain, zlib or gzip). A malformed map gives an error value and one log line.
MapResult readMap(const QByteArray& tmx, const TilesetSources& tilesets = {});
/// Reads an external TSX tileset.
TilesetResult readTileset(const QByteArray& tsx);
/// readMap on a short-lived worker thread; the result comes back on the calling thread.
QCoro::Task<MapResult> readMapInWorker(QByteArray tmx, TilesetSources tilesets = {});

}  // namespace tiled
