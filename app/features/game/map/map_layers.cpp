#include "features/game/map/map_layers.h"

#include <QCoreApplication>
#include <QPainter>
#include <QRegion>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "base/worker_pool.h"
#include "features/game/map/map_tile.h"
#include "features/game/map/minimap_background.h"
#include "game_data/world_metrics.h"

namespace game_map {

namespace {

constexpr int kTile = MapTileJob::kSize;
/// Tiles kept at most (two images of at most 256 KiB each, only their drawn parts): the view's, a ring
/// around it and a few of other scales.
constexpr std::size_t kMaxTiles = 64;
/// Tiles drawn on workers at once: few, so that a new zoom's tiles do not queue behind a stale one's.
constexpr std::size_t kInFlight = 4;

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

/// What every tile depends on: a change drops them all.
struct Geometry {
    QSize size;
    qreal dpr = 1;
    int groundRecord = 0;
    int halfExtent = 0;
    bool operator==(const Geometry&) const = default;
};

/// One view scale and look of the map.
struct Level {
    int id = 0;
    double scale = 1;
    MinimapPainter look;  // its ground and zones; no player, no path
};

struct Key {
    int level = 0;
    int i = 0;
    int j = 0;
    auto operator<=>(const Key&) const = default;
};

enum class Layer { ground, zones };

}  // namespace

struct MapLayers::State : std::enable_shared_from_this<State> {
    MapLayers* owner = nullptr;
    std::optional<Geometry> geometry;
    std::shared_ptr<const MinimapBackground::Pieces> walkable;
    std::vector<Level> levels;
    int nextLevel = 0;
    int current = -1;
    /// The last level painted with all its visible tiles, and the first: what stands in for missing tiles.
    int shown = -1;
    int base = -1;
    struct Kept {
        MapTile tile;
        quint64 used = 0;
    };
    std::map<Key, Kept> tiles;
    std::vector<Key> wanted;
    std::set<Key> inFlight;
    quint64 paints = 0;
    /// The tiles of the current level around the view (the view and a ring): never dropped, so that
    /// none is drawn again and again.
    QRect around;
    int renders = 0;
    bool whole = false;

    const Level* level(int id) const {
        for (const Level& l : levels)
            if (l.id == id) return &l;
        return nullptr;
    }

    int levelFor(double scale, const MinimapPainter& painter) {
        for (const Level& l : levels)
            if (l.scale == scale && l.look.sameGroundAndZones(painter)) return l.id;
        Level l{nextLevel++, scale, painter};
        l.look.playerCm.reset();
        l.look.pathCm.clear();
        levels.push_back(std::move(l));
        return levels.back().id;
    }

    void reset(const Geometry& g) {
        geometry = g;
        walkable = MinimapBackground::piecesForActiveGrid();
        levels.clear();
        tiles.clear();
        wanted.clear();
        current = shown = base = -1;
    }

    MapTileJob job(const Key& key) const {
        const Level& l = *level(key.level);
        return MapTileJob{key.level, key.i, key.j, l.scale, geometry->dpr, geometry->size, l.look, walkable,
                          double(geometry->halfExtent)};
    }

    void keep(const Key& key, MapTile tile) {
        tiles[key] = Kept{std::move(tile), paints};
        ++renders;
    }

    /// Sends wanted tiles to the workers while fewer than kInFlight are there; with nothing shown yet
    /// (the map just opened), the view's tiles all go at once, so that they fill in together.
    void pump(std::size_t limit = kInFlight) {
        while (inFlight.size() < limit && !wanted.empty()) {
            const Key key = wanted.front();
            wanted.erase(wanted.begin());
            if (tiles.contains(key) || inFlight.contains(key) || !level(key.level)) continue;
            inFlight.insert(key);
            std::weak_ptr<State> weak = weak_from_this();
            (void)QtConcurrent::run(&base::workerPool(), [work = job(key), weak, key] {
                MapTile tile = renderMapTile(work);
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [weak, key, tile = std::move(tile)]() mutable {
                        if (auto state = weak.lock()) state->deliver(key, std::move(tile));
                    },
                    Qt::QueuedConnection);
            });
        }
    }

    void deliver(const Key& key, MapTile tile) {
        inFlight.erase(key);
        if (level(key.level)) keep(key, std::move(tile));
        pump();
        if (owner->onTilesReady) owner->onTilesReady();
    }

    /// Drops the least recently shown tiles beyond kMaxTiles, never those around the view, nor those of
    /// the base level while another is shown, and the levels left without tiles.
    void evict() {
        while (tiles.size() > kMaxTiles) {
            auto oldest = tiles.end();
            for (auto it = tiles.begin(); it != tiles.end(); ++it) {
                const Key& key = it->first;
                if ((key.level == base && base != current) || (key.level == current && around.contains(key.i, key.j)))
                    continue;
                if (oldest == tiles.end() || it->second.used < oldest->second.used) oldest = it;
            }
            if (oldest == tiles.end()) break;
            tiles.erase(oldest);
        }
        std::erase_if(levels, [this](const Level& l) {
            if (l.id == current || l.id == shown || l.id == base) return false;
            const auto has = [&l](const Key& k) { return k.level == l.id; };
            return std::none_of(tiles.begin(), tiles.end(), [&](const auto& t) { return has(t.first); }) &&
                   std::none_of(inFlight.begin(), inFlight.end(), has);
        });
    }

    static const QImage& imageOf(const MapTile& tile, Layer layer) {
        return layer == Layer::ground ? tile.ground : tile.zones;
    }
    static const QRect& drawnOf(const MapTile& tile, Layer layer) {
        return layer == Layer::ground ? tile.groundDrawn : tile.zonesDrawn;
    }

    /// Where tile (a, b) of level `from` lies on the device under the current scale and translation.
    QRect stretchedRect(const Level& from, int a, int b, double scale, QPoint t) const {
        const double r = scale / from.scale * kTile;
        const auto edge = [r](int n, int offset) { return int(std::lround(n * r + offset)); };
        return QRect(QPoint(edge(a, t.x()), edge(b, t.y())), QPoint(edge(a + 1, t.x()) - 1, edge(b + 1, t.y()) - 1));
    }

    /// Draws the kept tiles of level `id` stretched into `clip`; returns the part of `clip` they cover.
    QRegion drawStretched(QPainter& p, int id, Layer layer, const QRegion& clip, double scale, QPoint t) const {
        const Level* from = level(id);
        QRegion covered;
        if (!from || clip.isEmpty()) return covered;
        const QRect bounds = clip.boundingRect();
        p.setClipRegion(clip);
        for (const auto& [key, kept] : tiles) {
            if (key.level != id) continue;
            const QRect target = stretchedRect(*from, key.i, key.j, scale, t);
            if (!target.intersects(bounds)) continue;
            if (const QImage& image = imageOf(kept.tile, layer); !image.isNull()) {
                // Only the part drawn on, stretched as the whole tile would be.
                const QRect& drawn = drawnOf(kept.tile, layer);
                const double k = double(target.width()) / kTile;
                p.drawImage(QRectF(target.x() + drawn.x() * k, target.y() + drawn.y() * k, drawn.width() * k,
                                   drawn.height() * k),
                            image, QRectF(image.rect()));
            }
            covered += target;
        }
        p.setClipping(false);
        return covered & clip;
    }

    /// Copies the visible tiles of the current level; where one is missing, the tiles of the level
    /// last shown whole stand in, stretched, and the base level's where those do not reach.
    bool drawLayer(QPainter& p, Layer layer, const std::vector<Key>& visible, double scale, QPoint t) {
        QRegion missing;
        for (const Key& key : visible) {
            const QPoint at(key.i * kTile + t.x(), key.j * kTile + t.y());
            if (auto it = tiles.find(key); it != tiles.end()) {
                it->second.used = paints;
                if (const QImage& image = imageOf(it->second.tile, layer); !image.isNull()) {
                    const QRect& drawn = drawnOf(it->second.tile, layer);
                    p.drawImage(at + drawn.topLeft(), image);
                }
            } else {
                missing += QRect(at, QSize(kTile, kTile));
            }
        }
        if (missing.isEmpty()) return true;
        QRegion left = missing;
        if (shown >= 0 && shown != current) left -= drawStretched(p, shown, layer, missing, scale, t);
        if (base >= 0 && base != current && base != shown) drawStretched(p, base, layer, left, scale, t);
        return false;
    }
};

MapLayers::MapLayers() : state_(std::make_shared<State>()) { state_->owner = this; }

MapLayers::~MapLayers() = default;

bool MapLayers::busy() const { return !state_->inFlight.empty() || !state_->wanted.empty(); }

int MapLayers::renderCount() const { return state_->renders; }

bool MapLayers::lastPaintWhole() const { return state_->whole; }

void MapLayers::paint(QPainter& p, const MinimapPainter& painter, QSize size, qreal dpr,
                      const QTransform& transform) {
    if (size.isEmpty()) return;
    State& s = *state_;
    // Brings the ground picture up to the active map before its record count is compared.
    MinimapBackground::pictureForActiveGrid();
    const Geometry geometry{size, dpr, MinimapBackground::recordCount(),
                            core::WorldMetrics::instance().worldHalfExtentCm()};
    if (s.geometry != geometry) s.reset(geometry);
    const QTransform base = p.worldTransform();
    if (transform.type() > QTransform::TxScale || transform.m11() != transform.m22() || transform.m11() <= 0) {
        // Only a scale and a translation keep tiles square: anything else is painted whole.
        p.save();
        p.setWorldTransform(transform * base);
        painter.paint(p, QSizeF(size));
        p.restore();
        s.whole = true;
        return;
    }
    const double scale = transform.m11();
    ++s.paints;
    s.current = s.levelFor(scale, painter);

    // The translation in whole device pixels; the map's corner at the scale is tile pixel (0, 0).
    const QPoint t(int(std::lround(transform.dx() * dpr)), int(std::lround(transform.dy() * dpr)));
    const QSize device(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)));
    const int i0 = floorDiv(-t.x(), kTile), i1 = floorDiv(-t.x() + device.width() - 1, kTile);
    const int j0 = floorDiv(-t.y(), kTile), j1 = floorDiv(-t.y() + device.height() - 1, kTile);
    std::vector<Key> visible;
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) visible.push_back({s.current, i, j});

    // The view's missing tiles first, then a ring around it for the next pan.
    s.around = QRect(QPoint(i0 - 1, j0 - 1), QPoint(i1 + 1, j1 + 1));
    s.wanted.clear();
    for (const Key& key : visible)
        if (!s.tiles.contains(key)) s.wanted.push_back(key);
    for (int j = j0 - 1; j <= j1 + 1; ++j)
        for (int i = i0 - 1; i <= i1 + 1; ++i)
            if ((i < i0 || i > i1 || j < j0 || j > j1) && !s.tiles.contains({s.current, i, j}))
                s.wanted.push_back({s.current, i, j});

    const QTransform view = QTransform(scale, 0, 0, scale, t.x() / dpr, t.y() / dpr) * base;
    const QTransform devicePixels = QTransform::fromScale(1 / dpr, 1 / dpr) * base;
    p.save();
    p.setWorldTransform(devicePixels);
    const bool whole = s.drawLayer(p, Layer::ground, visible, scale, t);
    p.setWorldTransform(view);
    painter.paintPathLayer(p, size);
    p.setWorldTransform(devicePixels);
    s.drawLayer(p, Layer::zones, visible, scale, t);
    p.setWorldTransform(view);
    painter.paintPlayerLayer(p, size);
    p.restore();

    s.whole = whole;
    if (whole) {
        s.shown = s.current;
        if (s.base < 0) s.base = s.current;
    }
    s.evict();
    // The UI thread never draws a tile: the first frame shows what is ready, the workers fill in the rest.
    s.pump(s.shown < 0 ? std::max(kInFlight, visible.size()) : kInFlight);
}

}  // namespace game_map
