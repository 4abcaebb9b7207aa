/*
 * Packs the images of a map's tilesets into one image and records where each source landed.
 * build() looks first for a finished atlas, then for a build under way, and only then has
 * packTilesets() load the images and pack() place them. The cache and the pending builds share one
 * key, made of the map key and the chosen tilesets. Callers hold shared pointers, so an atlas
 * outlives its cache entry.
 */
#include "tiled/tile_atlas_packer.h"

#include <QPainter>
#include <algorithm>
#include <vector>

#include "base/log.h"

namespace tiled {

namespace {
// Transparent pixels between neighbours, so that smoothed sampling at an image's edge does not
// pick up the next image.
constexpr int kGap = 2;

void collectVisible(const std::vector<Layer>& layers, const TiledMap& map, std::set<int>& out) {
    for (const Layer& layer : layers) {
        // A hidden group is skipped with all its children, whatever their own flags say.
        if (!layer.visible) continue;
        if (layer.kind == Layer::Kind::Group) {
            collectVisible(layer.layers, map, out);
        } else if (layer.kind == Layer::Kind::Tile) {
            for (std::uint32_t g : layer.data.usedIds()) {
                const std::uint32_t id = gid::tileId(g);
                // Id 0 marks an empty cell and belongs to no tileset.
                if (id == 0) continue;
                const int index = map.tilesetIndexFor(id);
                if (index >= 0) out.insert(index);
            }
        }
    }
}
}  // namespace

std::optional<QPoint> TileAtlas::offsetOf(const QString& source) const {
    auto it = offsets.constFind(source);
    if (it == offsets.constEnd()) return std::nullopt;
    return *it;
}

std::set<int> tilesetsOfVisibleTileLayers(const TiledMap& map) {
    std::set<int> out;
    collectVisible(map.layers, map, out);
    return out;
}

TileAtlas TileAtlasPacker::pack(const QHash<QString, QImage>& images, int maxWidth) {
    TileAtlas atlas;
    if (images.isEmpty()) return atlas;
    std::vector<QString> order = std::vector<QString>(images.keyBegin(), images.keyEnd());
    // Tallest first, then by name, so that one set of images always packs the same way.
    std::sort(order.begin(), order.end(), [&](const QString& a, const QString& b) {
        const int ha = images[a].height(), hb = images[b].height();
        return ha != hb ? ha > hb : a < b;
    });
    int widest = 0;
    qint64 area = 0;
    for (const QString& k : order) {
        widest = std::max(widest, images[k].width());
        area += qint64(images[k].width() + kGap) * (images[k].height() + kGap);
    }
    // Doubles until a square of this side would hold the total area, or maxWidth is reached. An
    // area of 300000 passes 256 (65536) and 512 (262144) and stops at 1024.
    int width = 256;
    while (width < maxWidth && qint64(width) * width < area) width *= 2;
    // The widest image must fit on a shelf, even when it is wider than maxWidth.
    width = std::max(width, widest);
    int x = 0, y = 0, shelf = 0, used = 0;
    for (const QString& k : order) {
        const QImage& img = images[k];
        // Starts a new shelf when the image would cross the right edge. At width 256, a 100-wide
        // image after a 200-wide one would span 202 to 302, so it moves down.
        if (x > 0 && x + img.width() > width) {
            x = 0;
            y += shelf + kGap;
            shelf = 0;
        }
        atlas.offsets.insert(k, QPoint(x, y));
        x += img.width() + kGap;
        used = std::max(used, x);
        shelf = std::max(shelf, img.height());
    }
    // `used` includes the gap after the last image, hence the cut to `width`. At least one pixel
    // each way keeps the image valid for painting.
    atlas.image = QImage(std::max(1, std::min(width, used)), std::max(1, y + shelf), QImage::Format_ARGB32_Premultiplied);
    atlas.image.fill(Qt::transparent);
    QPainter p(&atlas.image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QString& k : order) p.drawImage(atlas.offsets[k], images[k]);
    return atlas;
}

QCoro::Task<std::shared_ptr<const TileAtlas>> TileAtlasPacker::build(const TiledMap& map, QString mapKey,
                                                                     ImageLoader loader, std::optional<std::set<int>> tilesetIndices) {
    // The set is ordered, so equal selections give equal keys: "town|0,3," for tilesets 0 and 3,
    // "town|*" for no selection.
    QString key = mapKey + QLatin1Char('|');
    if (tilesetIndices)
        for (int i : *tilesetIndices) key += QString::number(i) + QLatin1Char(',');
    else
        key += QLatin1Char('*');
    if (auto it = cache_.constFind(key); it != cache_.constEnd()) co_return *it;
    // A build of the same atlas already under way is joined rather than started again.
    if (std::shared_ptr<PendingBuild> pending = pending_.value(key)) {
        // The local pointer keeps the pending build alive after its entry leaves pending_.
        std::shared_ptr<const TileAtlas> shared = co_await *pending;
        co_return shared;
    }
    auto pending = std::make_shared<PendingBuild>();
    // Registered before the first wait, so that calls arriving during the load find it.
    pending_.insert(key, pending);
    std::shared_ptr<const TileAtlas> atlas =
        co_await packTilesets(map, std::move(loader), std::move(tilesetIndices));
    // A cache cleared meanwhile dropped this build: its atlas goes to the callers, not into the cache.
    if (pending_.value(key) == pending) {
        // The test compares the pointer, not just the key, so a newer build started under the same
        // key after a clear keeps its entry.
        pending_.remove(key);
        cache_.insert(key, atlas);
    }
    // Needed even when the build was dropped, or the callers that joined it would wait forever.
    pending->complete(atlas);
    co_return atlas;
}

QCoro::Task<std::shared_ptr<const TileAtlas>> TileAtlasPacker::packTilesets(
    const TiledMap& map, ImageLoader loader, std::optional<std::set<int>> tilesetIndices) {
    // The sources are copied out of the map before the first wait, and the map is not read after
    // it.
    std::vector<QString> sources;
    for (int i = 0; i < int(map.tilesets.size()); ++i) {
        if (tilesetIndices && !tilesetIndices->count(i)) continue;
        const Tileset& ts = map.tilesets[i];
        if (ts.image) sources.push_back(ts.image->source);
        for (const Tile& t : ts.tiles)
            if (t.image) sources.push_back(t.image->source);
    }
    // Tiles can share an image; sorting brings equal sources together for unique(), so each loads
    // once.
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    // Every load starts before the first is awaited, so that the images decode side by side.
    std::vector<QCoro::Task<std::optional<QImage>>> loads;
    loads.reserve(sources.size());
    for (const QString& source : sources) loads.push_back(loader(source));
    QHash<QString, QImage> images;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const QString& source = sources[i];
        std::optional<QImage> image = co_await loads[i];
        // A missing image does not fail the build: it gets no offset, and offsetOf() returns none
        // for it.
        if (image && !image->isNull()) images.insert(source, *image);
        else base::logLine(QStringLiteral("tiled"), QStringLiteral("tileset image missing, not packed: ") + source);
    }
    std::shared_ptr<const TileAtlas> atlas = std::make_shared<const TileAtlas>(pack(images));
    co_return atlas;
}

// Counts 4 bytes per pixel, so a 1024 by 512 atlas adds 2097152. The cast comes first to keep the
// product out of int.
qint64 TileAtlasPacker::cachedBytes() const {
    qint64 bytes = 0;
    for (const auto& a : cache_)
        if (!a->image.isNull()) bytes += qint64(a->image.width()) * a->image.height() * 4;
    return bytes;
}

}  // namespace tiled
