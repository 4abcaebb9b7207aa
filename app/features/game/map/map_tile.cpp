#include "features/game/map/map_tile.h"

#include <QPainter>
#include <algorithm>

namespace game_map {

namespace {

/// A null image for one with no pixel drawn: nothing to keep or copy.
QImage unlessBlank(QImage image) {
    const auto* pixels = reinterpret_cast<const quint32*>(image.constBits());
    const qsizetype count = image.sizeInBytes() / qsizetype(sizeof(quint32));
    return std::all_of(pixels, pixels + count, [](quint32 p) { return p == 0; }) ? QImage() : image;
}

}  // namespace

MapTile renderMapTile(const MapTileJob& job) {
    const auto blank = [] {
        QImage image(MapTileJob::kSize, MapTileJob::kSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    };
    // The map's top-left corner at the scale, moved so that this tile's first pixel is the image's.
    const double k = job.scale * job.dpr;
    const QTransform place(k, 0, 0, k, -double(job.i) * MapTileJob::kSize, -double(job.j) * MapTileJob::kSize);
    MapTile tile{blank(), blank()};
    if (job.walkable) {
        QPainter p(&tile.ground);
        p.setTransform(place);
        job.look.paintGround(p, QSizeF(job.mapSize), *job.walkable, job.halfExtent);
    }
    {
        QPainter p(&tile.zones);
        p.setTransform(place);
        job.look.paintZones(p, QSizeF(job.mapSize), job.halfExtent);
    }
    tile.ground = unlessBlank(std::move(tile.ground));
    tile.zones = unlessBlank(std::move(tile.zones));
    return tile;
}

}  // namespace game_map
