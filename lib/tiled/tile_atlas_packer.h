#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "base/shared_result.h"
#include "tiled/tiled_map.h"

namespace tiled {

/// One image holding every packed tileset image, and where each image source landed in it.
struct TileAtlas {
    QImage image;
    QHash<QString, QPoint> offsets;
    /// Where `source` sits in the atlas, if it was packed.
    std::optional<QPoint> offsetOf(const QString& source) const;
};

/// Loads an image by its source as written in the map (the caller adds any asset prefix).
using ImageLoader = std::function<QCoro::Task<std::optional<QImage>>(const QString& source)>;

/// Packs the images of a map's tilesets into one atlas (shelves, 2-pixel gaps) and keeps the
/// atlases it built, keyed by the caller's map key and the packed tilesets, so that building
/// the same map again reuses the packed image. Builds of one key that overlap share one packing.
class TileAtlasPacker {
public:
    /// Packs the tilesets whose indices are in `tilesetIndices` (all when none is given). Images that
    /// fail to load are left out (one log line each); the atlas image is null when nothing was packed.
    QCoro::Task<std::shared_ptr<const TileAtlas>> build(const TiledMap& map, QString mapKey, ImageLoader loader,
                                                        std::optional<std::set<int>> tilesetIndices);
    /// Forgets the packed atlases and the builds under way (those still finish for their callers).
    void clearCache() {
        cache_.clear();
        pending_.clear();
    }
    /// Sum of width x height x 4 over the cached atlases.
    qint64 cachedBytes() const;
    int cachedCount() const { return int(cache_.size()); }

    /// The packing step alone: places images and draws them into one atlas.
    static TileAtlas pack(const QHash<QString, QImage>& images, int maxWidth = 4096);

private:
    using PendingBuild = base::SharedResult<std::shared_ptr<const TileAtlas>>;
    QCoro::Task<std::shared_ptr<const TileAtlas>> packTilesets(const TiledMap& map, ImageLoader loader,
                                                               std::optional<std::set<int>> tilesetIndices);

    QHash<QString, std::shared_ptr<const TileAtlas>> cache_;
    QHash<QString, std::shared_ptr<PendingBuild>> pending_;
};

/// The tilesets used by the visible tile layers (invisible layers and groups skipped, visible
/// groups entered): indices into map.tilesets.
std::set<int> tilesetsOfVisibleTileLayers(const TiledMap& map);

}  // namespace tiled
