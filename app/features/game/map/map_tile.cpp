#include "features/game/map/map_tile.h"

#include <QPainter>
#include <algorithm>
#include <iterator>

namespace game_map {

namespace {

/// The rectangle of the pixels drawn on (not fully transparent); empty for none.
QRect drawnArea(const QImage& image) {
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        const auto* end = row + image.width();
        const auto* first = std::find_if(row, end, [](quint32 p) { return p != 0; });
        if (first == end) continue;
        const auto last = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first),
                                       [](quint32 p) { return p != 0; });
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, int(first - row));
        right = std::max(right, int(last.base() - row) - 1);
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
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
    MapTile tile{blank(), blank(), QRect(), QRect()};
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
    // Only the part drawn on is kept (the zones of most tiles are a name or a box edge), and nothing of
    // a blank one.
    const auto keepDrawn = [](QImage& image, QRect& drawn) {
        drawn = drawnArea(image);
        if (drawn.isEmpty()) image = QImage();
        else if (drawn != image.rect()) image = image.copy(drawn);
    };
    keepDrawn(tile.ground, tile.groundDrawn);
    keepDrawn(tile.zones, tile.zonesDrawn);
    return tile;
}

}  // namespace game_map
