/*
 * Builds the hunting world from its parts: map tiles, decor, the player, and the fallback sheets
 * for mobs and remote players. A map is made ready by buildMapAndAtlas, which parses the file
 * through a one-map cache and then packs the tiles; prewarmMapAtlas takes the same path before
 * entry, so that loading a world can reuse the results. Caches, shown map id and sheet-key hook
 * are shared by the whole process, without locks, and outlive a single world. The loading
 * coroutines check their guard after an await before touching the world again, because it may have
 * gone meanwhile.
 */
#include "world/iso_hunt_world.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QRegularExpression>
#include <map>

#include "base/log.h"
#include "base/shared_result.h"
#include "game2d/image_cache.h"
#include "game2d/position_component.h"
#include "game2d/timer_component.h"
#include "tiled/tile_atlas_packer.h"
#include "tiled/tmx_reader.h"
#include "world/pathfinding/walkable_grid.h"
#include "world/render/culled_tiled_component.h"
#include "world/render/decor_grid.h"
#include "world/render/map_decor_component.h"
#include "world/render/tile_bounds_debug_component.h"
#include "world/render/world_assets.h"

namespace game {

namespace {

const QString kTag = QStringLiteral("iso-hunt");
const QString kTimingTag = QStringLiteral("iso-hunt][atlas-timing");
const QString kSizeTag = QStringLiteral("iso-hunt][atlas-size");
const QString kPrewarmTag = QStringLiteral("iso-hunt][prewarm");
const QString kMainMapId = QStringLiteral("virnak_2km");
const QString kMapFolder = QStringLiteral("assets/render/map/");

constexpr double kSyncPeriodS = 0.5;
constexpr double kEvictPeriodS = 5.0;

/// A map file read and parsed, or why it could not be.
struct ParsedMap {
    // Null exactly when `error` tells why.
    std::shared_ptr<const tiled::TiledMap> map;
    QString error;
};
using PendingParse = base::SharedResult<ParsedMap>;

// Map state shared by all worlds and the prewarm. cachedMap and cachedMapPath belong together:
// they are set together after a successful parse and cleared together on a map switch.
struct MapState {
    QString shownMapId;
    std::shared_ptr<const tiled::TiledMap> cachedMap;
    QString cachedMapPath;
    /// Parses under way by map path: a second request for the same file joins the first.
    QHash<QString, std::shared_ptr<PendingParse>> pendingParses;
    // Captures a live world, so it has to be withdrawn when that world is removed; see onLoad and
    // onRemove.
    std::function<std::vector<QString>()> liveSheetKeysHook;
    /// Raised at every publication of the hook, so that an older publisher's withdrawal leaves a newer one.
    std::uint64_t liveSheetKeysGeneration = 0;
};
MapState& mapState() {
    static MapState state;
    return state;
}

// Taken from nanoseconds to keep fractions: 1,500,000 ns gives 1.5, where elapsed() would give
// whole milliseconds.
double elapsedMs(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

// A null map means that `error` is set and that no atlas was built.
struct MapAndAtlas {
    std::shared_ptr<const tiled::TileAtlas> atlas;
    std::shared_ptr<const tiled::TiledMap> map;
    QString error;
};

// The external tileset files a map's text refers to, in order.
QStringList tilesetSources(const QString& tmxText) {
    // The pattern stays inside one tileset tag, so the source of an image nested in an embedded
    // tileset is not taken for a file. A tag with firstgid="1" source="a.tsx" yields a.tsx; a
    // tileset without a source attribute yields nothing.
    static const QRegularExpression kTilesetSource(QStringLiteral(R"re(<tileset\b[^>]*\bsource="([^"]+)")re"));
    QStringList sources;
    for (auto it = kTilesetSource.globalMatch(tmxText); it.hasNext();) sources << it.next().captured(1);
    return sources;
}

// Reads the map file and its external tilesets, then parses them on a worker.
QCoro::Task<ParsedMap> readAndParse(QString path) {
    ParsedMap out;
    const std::optional<QByteArray> tmx = co_await WorldAssets::readInWorker(path);
    if (!tmx) {
        out.error = QStringLiteral("map asset not found: ") + path;
        co_return out;
    }
    const QStringList sources = tilesetSources(QString::fromUtf8(*tmx));
    // Every tileset file is requested at once; the reads run side by side.
    std::vector<QCoro::Task<std::optional<QByteArray>>> reads;
    // Names are resolved against the map folder, and reads[i] belongs to sources[i], which the
    // loop below relies on.
    for (const QString& source : sources) reads.push_back(WorldAssets::readInWorker(kMapFolder + source));
    tiled::TilesetSources tilesets;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        // Results are collected in source order whatever order the reads finish in, and the first
        // missing file fails the whole map.
        const std::optional<QByteArray> text = co_await reads[i];
        if (!text) {
            out.error = QStringLiteral("tileset asset not found: ") + kMapFolder + sources[int(i)];
            co_return out;
        }
        // Keyed by the name as the map text spells it, without the folder.
        tilesets.insert(sources[int(i)], *text);
    }
    tiled::MapResult result = co_await tiled::readMapInWorker(*tmx, tilesets);
    if (!result)
        out.error = result.error;
    else
        out.map = std::make_shared<const tiled::TiledMap>(std::move(*result.map));
    co_return out;
}

// Parses the map file once and keeps it in the one-map cache. A request for the file being
// parsed waits for that parse instead of starting another (the prewarm and an early entry).
QCoro::Task<ParsedMap> parseOnce(QString path) {
    // A function static, so the reference stays valid across the awaits below even if the state is
    // reset meanwhile.
    MapState& state = mapState();
    if (std::shared_ptr<PendingParse> pending = state.pendingParses.value(path)) {
        ParsedMap shared = co_await *pending;
        co_return shared;
    }
    auto pending = std::make_shared<PendingParse>();
    // Registered before the first await; otherwise a request arriving during the read would start
    // a second parse.
    state.pendingParses.insert(path, pending);
    ParsedMap parsed = co_await readAndParse(path);
    // The entry is removed only if it is still this one: a state reset during the parse may have
    // let a newer request register under the same path.
    if (state.pendingParses.value(path) == pending) state.pendingParses.remove(path);
    // Only a success is cached, so after a failure the next request reads the files again.
    if (parsed.map) {
        state.cachedMap = parsed.map;
        state.cachedMapPath = path;
    }
    // Completed last, so whoever was waiting resumes with the cache filled and the pending entry
    // gone.
    pending->complete(parsed);
    co_return parsed;
}

// The parsed map from the one-map cache when it holds that file, else parsed now.
QCoro::Task<std::shared_ptr<const tiled::TiledMap>> parsedMap(QString path, QString* error) {
    MapState& state = mapState();
    // A copy is returned: GCC 12 moves from the object named in co_return.
    if (state.cachedMap && state.cachedMapPath == path) {
        std::shared_ptr<const tiled::TiledMap> cached = state.cachedMap;
        co_return cached;
    }
    const ParsedMap parsed = co_await parseOnce(path);
    // Written only on failure. The pointer must stay valid across the await, which holds for
    // buildMapAndAtlas because its result lives in its own coroutine frame.
    if (!parsed.map) *error = parsed.error;
    std::shared_ptr<const tiled::TiledMap> map = parsed.map;
    co_return map;
}

// Gets a map and its tile atlas ready without touching any world, which is why both the prewarm
// and _loadLegacyTmx can use it. A parse failure returns early with the error set and no atlas.
QCoro::Task<MapAndAtlas> buildMapAndAtlas(QString mapId) {
    MapAndAtlas out;
    const QString path = IsoHuntWorld::tmxFileFor(mapId);
    QElapsedTimer parseTimer;
    parseTimer.start();
    out.map = co_await parsedMap(path, &out.error);
    if (!out.map) co_return out;
    const double parseMs = elapsedMs(parseTimer);

    // Tilesets used only by hidden layers or by objects are left out of the atlas, which keeps the
    // texture small. Decor images are loaded separately.
    const std::set<int> visible = tiled::tilesetsOfVisibleTileLayers(*out.map);
    // Shared with the loader, so the image cache lives as long as any copy of that function does.
    auto images = std::make_shared<game2d::ImageCache>(WorldAssets::prefix() + kMapFolder);
    tiled::ImageLoader loader = [images](const QString& source) { return images->load(source); };
    QElapsedTimer buildTimer;
    buildTimer.start();
    out.atlas = co_await IsoHuntWorld::tileAtlasPacker().build(*out.map, path, loader, visible);
    const double buildMs = elapsedMs(buildTimer);

    base::logLine(kTimingTag, QStringLiteral("TMX 파싱/캐시 = %1ms, atlas 빌드/clone = %2ms (prewarm 적용 시 둘 다 ≈0 — "
                                             "파싱 캐시 + atlas clone)")
                                  .arg(parseMs)
                                  .arg(buildMs));
    // Building may yield no atlas or an empty image; the log then shows null for the size instead
    // of reading through a null pointer.
    const bool hasImage = out.atlas && !out.atlas->image.isNull();
    const QString w = hasImage ? QString::number(out.atlas->image.width()) : QStringLiteral("null");
    const QString h = hasImage ? QString::number(out.atlas->image.height()) : QStringLiteral("null");
    base::logLine(kSizeTag, QStringLiteral("전체 tileset %1개 중 visible tile-layer 사용 %2개만 packing → atlas %3×%4 "
                                           "(GPU 텍스처 한도 안에 들어와야 바닥 타일 정상)")
                                .arg(out.map->tilesets.size())
                                .arg(visible.size())
                                .arg(w, h));
    co_return out;
}

// Object layers that decor comes from: visible ones, entering visible groups only.
void collectObjectLayers(const std::vector<tiled::Layer>& layers, std::vector<const tiled::Layer*>& out) {
    for (const tiled::Layer& layer : layers) {
        if (!layer.visible) continue;
        if (layer.kind == tiled::Layer::Kind::Object) out.push_back(&layer);
        else if (layer.kind == tiled::Layer::Kind::Group) collectObjectLayers(layer.layers, out);
    }
}

// The image of a decor object's tile (flags ignored), or null when it has none.
const tiled::TiledImage* decorImageOf(const tiled::TiledMap& map, const tiled::MapObject& object) {
    // In Tiled's format a gid of 0 means that the object has no tile, as with plain shapes and
    // points.
    if (!object.visible || object.gid == 0) return nullptr;
    // The upper bits of a gid hold the flip flags and have to be removed before the id is looked
    // up.
    const std::uint32_t id = tiled::gid::tileId(object.gid);
    if (id == 0) return nullptr;
    const tiled::Tileset* tileset = map.tilesetFor(id);
    if (!tileset) return nullptr;
    // Turns the map-wide id into one local to the tileset: id 105 in a tileset starting at 101 is
    // its tile 4.
    const tiled::Tile* tile = tileset->tile(static_cast<int>(id) - tileset->firstGid);
    // Only tiles with an image of their own can be decor. The pointer leads into the map and is
    // valid as long as the map is.
    return tile && tile->image ? &*tile->image : nullptr;
}

// `object` points into the map, so the map has to outlive the placement; `source` is a copy and
// does not depend on it.
struct DecorPlacement {
    const tiled::MapObject* object;
    QString source;
};
// Keeps layer order and, within a layer, object order; _loadTreeDecor adds its components in that
// order.
std::vector<DecorPlacement> decorPlacements(const tiled::TiledMap& map) {
    std::vector<const tiled::Layer*> layers;
    collectObjectLayers(map.layers, layers);
    std::vector<DecorPlacement> out;
    for (const tiled::Layer* layer : layers)
        for (const tiled::MapObject& object : layer->objects)
            if (const tiled::TiledImage* image = decorImageOf(map, object)) out.push_back({&object, image->source});
    return out;
}

// Starts the loads of every distinct decor image at once and waits for all of them.
QCoro::Task<std::map<QString, std::optional<QImage>>> loadDecorImages(std::vector<QString> sources) {
    std::map<QString, QCoro::Task<std::optional<QImage>>> loads;
    // A QCoro task starts running when it is created, so filling the map starts all loads and the
    // loop below only collects them.
    for (const QString& source : sources)
        if (!loads.contains(source)) loads.emplace(source, IsoHuntWorld::decorImages().load(source));
    std::map<QString, std::optional<QImage>> images;
    for (auto& [source, load] : loads) {
        std::optional<QImage> image = co_await load;
        // An image that failed to load keeps its entry as an empty optional, so a lookup by any
        // requested source succeeds.
        images.emplace(source, std::move(image));
    }
    co_return images;
}

// The returned images are only counted. The gain is what the loads leave in decorImages(), where
// _loadTreeDecor asks for the same sources later.
QCoro::Task<> prewarmDecorImages(std::shared_ptr<const tiled::TiledMap> map) {
    QElapsedTimer timer;
    timer.start();
    std::vector<QString> sources;
    for (const DecorPlacement& p : decorPlacements(*map)) sources.push_back(p.source);
    const auto images = co_await loadDecorImages(sources);
    int ok = 0;
    for (const auto& [source, image] : images) ok += image ? 1 : 0;
    base::logLine(kPrewarmTag, QStringLiteral("decor 이미지 디코드 = %1ms (성공 %2종 / skip(에셋없음) %3종 / 총 %4종)")
                                   .arg(elapsedMs(timer))
                                   .arg(ok)
                                   .arg(int(images.size()) - ok)
                                   .arg(images.size()));
}

}  // namespace

IsoHuntWorld::IsoHuntWorld(IsoHuntWorldDeps deps) : deps_(std::move(deps)) {}

IsoHuntWorld::~IsoHuntWorld() = default;

// Uses the injected clock if there is one, else the system clock. The source counts milliseconds,
// so the result moves in steps of 1000.
std::int64_t IsoHuntWorld::nowUs() const {
    static const base::SystemClock systemClock;
    const base::Clock& clock = deps_.clock ? *deps_.clock : systemClock;
    return clock.nowMs() * 1000;
}

QString IsoHuntWorld::shownMapId() { return mapState().shownMapId; }

// Any id not listed here, the main map's included, gives virnak_map.tmx; an unknown id is not
// reported as an error.
QString IsoHuntWorld::tmxFileFor(const QString& mapId) {
    if (mapId == QLatin1String("gangnam_subway")) return kMapFolder + QStringLiteral("gangnam_subway_map.tmx");
    if (mapId == QLatin1String("gangbuk_subway")) return kMapFolder + QStringLiteral("gangbuk_subway_map.tmx");
    if (mapId == QLatin1String("busan")) return kMapFolder + QStringLiteral("busan.tmx");
    return kMapFolder + QStringLiteral("virnak_map.tmx");
}

// Null until a parse has succeeded, and again once switchMapTo has dropped the old map.
std::shared_ptr<const tiled::TiledMap> IsoHuntWorld::cachedMap() { return mapState().cachedMap; }
QString IsoHuntWorld::cachedMapPath() { return mapState().cachedMapPath; }

tiled::TileAtlasPacker& IsoHuntWorld::tileAtlasPacker() {
    // Allocated once and never deleted, so no destructor runs at program exit while something may
    // still refer to it.
    static tiled::TileAtlasPacker* packer = new tiled::TileAtlasPacker();
    return *packer;
}

game2d::ImageCache& IsoHuntWorld::decorImages() {
    // Decor pieces of few colours (most buildings, signs, lamps) are kept on palettes.
    static game2d::ImageCache* cache = new game2d::ImageCache(WorldAssets::prefix() + kMapFolder, true);
    return *cache;
}

std::function<std::vector<QString>()>& IsoHuntWorld::liveSheetKeysHook() { return mapState().liveSheetKeysHook; }

void IsoHuntWorld::resetMapStateForTesting() {
    // If the count restarted at 0, a later publication could reach the number an older world still
    // holds, and that world's withdrawal would remove the wrong hook.
    const std::uint64_t generation = mapState().liveSheetKeysGeneration;
    mapState() = MapState{};
    mapState().liveSheetKeysGeneration = generation;  // a world still alive must not withdraw a newer entry
    tileAtlasPacker().clearCache();
    decorImages().clearCache();
}

qint64 IsoHuntWorld::debugTiledAtlasBytes() { return tileAtlasPacker().cachedBytes(); }

std::pair<qint64, int> IsoHuntWorld::debugDecorCacheBytes() {
    const auto size = decorImages().decodedSize();
    return {size.bytes, size.count};
}

// Loads in a fixed order: map, player, mob and remote player fallbacks, camera. Only then does the
// server-driven part start, followed by the timers and the first sync, so the fallback sheets are
// in place before actors are created from server data. A map that fails to load does not stop the
// rest.
QCoro::Task<> IsoHuntWorld::onLoad() {
    // The sheets of the first frame (the player and both fallbacks) decode on the workers while the
    // map is parsed and packed; their loads below find them done or on their way.
    const bool female = deps_.gender == character::CharacterGender::female;
    for (const char* name : {female ? "female" : "male", "crusher", "male"})
        ActorAnimationSet::prefetchActor(QLatin1String(name));
    // Set before the first await, so shownMapId() and the walkable grid already answer for this
    // map while it is loading.
    mapState().shownMapId = kMainMapId;
    nav::WalkableGrid::switchMapTo(kMainMapId);
    auto guard = this->guard();
    co_await _loadMap(kMainMapId);
    if (!guard) co_return;
    co_await _loadPlayer();
    if (!guard) co_return;
    co_await _loadMobs();
    if (!guard) co_return;
    co_await _loadRemotePcFallback();
    if (!guard) co_return;
    if (deps_.attachCamera) co_await deps_.attachCamera(*this);
    if (!guard) co_return;
    if (deps_.startServerDriven) deps_.startServerDriven();
    _addTimers();
    // The zone's first actors appear as soon as they are known, not at the sync timer's first tick.
    firstSyncPending_ = true;
    _syncFirstActors();
    MapState& shared = mapState();
    shared.liveSheetKeysHook = [this] { return _liveSheetKeys(); };
    const std::uint64_t generation = ++shared.liveSheetKeysGeneration;
    // The withdrawal compares generations: if this world published 1 and another has since
    // published 2, cancelling this entry leaves the other's hook alone.
    liveSheetKeysEntry_ = base::Subscription([generation] {
        MapState& s = mapState();
        if (s.liveSheetKeysGeneration == generation) s.liveSheetKeysHook = nullptr;
    });
}

// The hook captures `this`, so it is withdrawn as soon as the world leaves the tree.
void IsoHuntWorld::onRemove() { liveSheetKeysEntry_.cancel(); }

QCoro::Task<> IsoHuntWorld::_loadMap(QString mapId) { co_await _loadLegacyTmx(mapId); }

// Adds tiles, then decor, then the debug bounds. On failure it logs and returns normally, and the
// world goes on without a tile map.
QCoro::Task<> IsoHuntWorld::_loadLegacyTmx(QString mapId) {
    QElapsedTimer timer;
    timer.start();
    auto guard = this->guard();
    MapAndAtlas built = co_await buildMapAndAtlas(mapId);
    if (!guard) co_return;
    if (!built.map) {
        base::logLine(kTag, QStringLiteral("TMX load 실패 — 타일맵 없이 진행: ") + built.error);
        co_return;
    }
    base::logLine(kTimingTag, QStringLiteral("입장 시 맵 atlas 확보(파싱+빌드/clone) = %1ms").arg(timer.elapsed()));
    const tiled::TiledMap& map = *built.map;
    const double tw = map.tileSize.width(), th = map.tileSize.height();
    // Size of the diamond that an isometric map covers. For 100 by 100 tiles of 128 by 64 it is
    // 12800 by 6400, and the position becomes (-6400, -3200), which puts the map's centre at the
    // world origin, where the player is placed.
    const QSizeF mapPixels(tw * (map.width + map.height) / 2.0, (map.width + map.height) * th / 2.0);
    const QPointF position(-mapPixels.width() / 2, -mapPixels.height() / 2);
    add(std::make_unique<CulledTiledComponent>(built.atlas, QSizeF(tw, th), built.map, position));
    co_await _loadTreeDecor(built.map);
    if (!guard) co_return;
    add(std::make_unique<TileBoundsDebugComponent>(built.map));
    base::logLine(kTag, QStringLiteral("Culled TMX 로드 성공 (load 우회) — tile orientation = ") +
                            tiled::orientationName(map.orientation));
}

QCoro::Task<> IsoHuntWorld::_loadTreeDecor(std::shared_ptr<const tiled::TiledMap> map) {
    // Object coordinates of an isometric map are measured in tile-height pixels along both axes.
    const double th = map->tileSize.height();
    // The map's centre in object coordinates: 100 by 100 tiles of height 64 give (3200, 3200).
    // Subtracting it lines the decor up with the centred tiles.
    const QPointF origin(map->width * th / 2.0, map->height * th / 2.0);
    const std::vector<DecorPlacement> placements = decorPlacements(*map);
    std::vector<QString> sources;
    for (const DecorPlacement& p : placements) sources.push_back(p.source);
    auto guard = this->guard();
    // The placements point into `map`, which this coroutine holds by value, so they remain valid
    // across the await.
    const auto images = co_await loadDecorImages(sources);
    if (!guard) co_return;
    for (const DecorPlacement& p : placements) {
        const std::optional<QImage>& image = images.at(p.source);
        // A missing image costs only its own object; the remaining decor is still added.
        if (!image) {
            base::logLine(kTag, QStringLiteral("Decor object#%1 로드 실패 — skip: image not found: %2")
                                    .arg(p.object->id)
                                    .arg(p.source));
            continue;
        }
        const QPointF o = p.object->position - origin;
        // Isometric projection of the centred point. In that example an object at (3264, 3200) is
        // one tile along x from the centre, so o is (64, 0) and it lands at (64, 32): half a tile
        // width right and half a tile height down.
        const QPointF at(o.x() - o.y(), (o.x() + o.y()) * 0.5);
        add(std::make_unique<MapDecorComponent>(game2d::Sprite(*image), at, p.object->size, p.object->id));
    }
}

// Replaces the shown map in a running world and does nothing if that map is already shown. Old
// components and caches go first, then the grid and the shown id change, and the new map is loaded
// last.
QCoro::Task<> IsoHuntWorld::switchMapTo(QString mapId) {
    if (mapId == mapState().shownMapId) co_return;
    // Only the three component types that map loading adds are removed; the player, other actors
    // and timers stay.
    removeWhere([](game2d::Component& c) {
        return dynamic_cast<CulledTiledComponent*>(&c) || dynamic_cast<MapDecorComponent*>(&c) ||
               dynamic_cast<TileBoundsDebugComponent*>(&c);
    });
    // Dropped before the new load so that the caches do not hold two maps at once. The price is
    // that switching back parses and packs the earlier map again.
    mapState().cachedMap.reset();
    mapState().cachedMapPath.clear();
    tileAtlasPacker().clearCache();
    decorImages().clearCache();
    nav::WalkableGrid::switchMapTo(mapId);
    // Changed before the await, so a second call for the same map during the load returns at the
    // first check.
    mapState().shownMapId = mapId;
    auto guard = this->guard();
    co_await _loadMap(mapId);
    if (!guard) co_return;
    base::logLine(kTag, QStringLiteral("switchMapTo(%1) 완료 — 이전 맵 unload + 새 맵 로드.").arg(mapId));
}

namespace {
int& prewarmCount() {
    static int count = 0;  // UI thread
    return count;
}
}  // namespace

int IsoHuntWorld::prewarmsInFlight() { return prewarmCount(); }

// Fills the shared caches for the main map without needing a world. A failure is only logged,
// since entering builds the map in the ordinary way.
QCoro::Task<> IsoHuntWorld::prewarmMapAtlas() {
    ++prewarmCount();
    // Lowers the count on every way out, including the early return and the destruction of a
    // suspended coroutine.
    const auto ended = qScopeGuard([] { --prewarmCount(); });
    QElapsedTimer timer;
    timer.start();
    MapAndAtlas built = co_await buildMapAndAtlas(kMainMapId);
    if (!built.map) {
        base::logLine(kPrewarmTag, QStringLiteral("맵 atlas prewarm 실패(무시 — 입장 시 정상 빌드): ") + built.error);
        co_return;
    }
    co_await prewarmDecorImages(built.map);
    base::logLine(kPrewarmTag, QStringLiteral("✅ 맵 atlas+decor PREWARM 완료 — 총 %1ms (입장 시 캐시 재사용)")
                                   .arg(timer.elapsed()));
}

// Loads the sheet for the player's gender, lets the makePlayer hook build the component and adds
// it at the origin. The sheet is kept in playerSheet_ even when no player is made.
QCoro::Task<> IsoHuntWorld::_loadPlayer() {
    const bool female = deps_.gender == character::CharacterGender::female;
    auto guard = this->guard();
    ActorAnimationSet::Ptr sheet;
    if (female) sheet = co_await ActorAnimationSet::loadMedeaFemale();
    else sheet = co_await ActorAnimationSet::loadExoMale();
    if (!guard) co_return;
    playerSheet_ = sheet;
    if (deps_.makePlayer) {
        std::unique_ptr<game2d::PositionComponent> player =
            deps_.makePlayer(sheet, female ? QStringLiteral("female") : QStringLiteral("male"));
        // The hook may return null; the world then stays without a player and playerLoaded_ is not
        // set here.
        if (player) {
            player->setPosition(QPointF(0, 0));
            // The player mounts together with the world: children added during a load start
            // loading once their parent is mounted.
            player_ = add(std::move(player));
            playerLoaded_ = true;
        }
    }
    // The walkable grid of the shown map is built now rather than at the first route request.
    nav::WalkableGrid::instance();
    // Runs last, so the scene finds the player already added and the walkable grid built.
    if (deps_.loadScene) co_await deps_.loadScene(*this);
}

// The one sheet is stored twice: as the fallback and as the regular entry for crusher, so a lookup
// of that kind needs no second load.
QCoro::Task<> IsoHuntWorld::_loadMobs() {
    auto guard = this->guard();
    ActorAnimationSet::Ptr sheet = co_await ActorAnimationSet::loadActor(QStringLiteral("crusher"));
    if (!guard) co_return;
    _fallbackMobAnim = sheet;
    mobAnims.insert(MobAnimKey{ArchetypeKind::crusher, false}, sheet);
}

// As with mobs, the sheet serves both as the fallback and as an entry of its own, here under key
// 0.
QCoro::Task<> IsoHuntWorld::_loadRemotePcFallback() {
    auto guard = this->guard();
    ActorAnimationSet::Ptr sheet = co_await ActorAnimationSet::loadActor(QStringLiteral("male"));
    if (!guard) co_return;
    _fallbackPcAnim = sheet;
    pcAnims.insert(0, sheet);
}

// The callbacks capture `this`; the timers are children of this world and so belong to it. onLoad
// adds them only after its last guard check.
void IsoHuntWorld::_addTimers() {
    add(std::make_unique<game2d::TimerComponent>(kSyncPeriodS, [this] { _syncWorldEntities(); }, true, false));
    add(std::make_unique<game2d::TimerComponent>(kEvictPeriodS, [this] { _evictIdleSheets(); }, true, false));
}

}  // namespace game
