#include "world/render/actor_animation_set.h"

#include <QCoroFuture>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <set>

#include "atlas/page_compaction.h"
#include "atlas/png_page_rows.h"
#include "atlas/texture_atlas.h"
#include "base/log.h"
#include "base/shared_result.h"
#include "base/worker_pool.h"
#include "game2d/image_cache.h"
#include "game2d/sprite_component.h"
#include "world/render/archetype_kind.h"
#include "world/render/world_assets.h"

namespace game {

namespace {

constexpr std::array<const char*, kDirectionCount> kSuffixes = {"E", "ESE", "SE", "SSE", "S", "SSW", "SW", "WSW",
                                                                "W", "WNW", "NW", "NNW", "N", "NNE", "NE", "ENE"};

struct RowSpec {
    ActorState state;
    const char* prefix;
    double secondsPerFrame;
    bool loop;
};
// The respawn row is never filled: lookups fall back to idle.
constexpr std::array<RowSpec, 6> kAnimationRows = {{{ActorState::idle, "idle", 0.12, true},
                                           {ActorState::walk, "walk", 0.08, true},
                                           {ActorState::attack, "attack", 0.05, false},
                                           {ActorState::hit, "hit", 0.07, false},
                                           {ActorState::death, "death", 0.1, false},
                                           {ActorState::run, "run", 0.05, true}}};

/// A monster's rows that wait until one of its kind first shows them, each loaded apart.
constexpr std::array<ActorState, 3> kDeferredStates = {ActorState::attack, ActorState::hit,
                                                       ActorState::death};

bool isDeferredState(ActorState state) {
    return std::find(kDeferredStates.begin(), kDeferredStates.end(), state) != kDeferredStates.end();
}

/// Which of a sheet's rows a load packs: all of them, all but the deferred ones, or one deferred row.
struct SheetRows {
    enum Kind { all, everyday, one } kind = all;
    /// The row of `one`.
    ActorState state = ActorState::idle;

    bool takes(ActorState row) const {
        return kind == all || (kind == everyday ? !isDeferredState(row) : row == state);
    }
    /// Whether the load packs a region of that name; a region of no row goes with the everyday ones.
    bool takesRegion(const QString& name) const;
    /// The suffix of the page and packing keys of a load of one row ("-attack"); none otherwise.
    QString suffix() const;
};

/// The row a region belongs to, by its name ("attack_ESE"); none for a region of no row.
std::optional<ActorState> rowOfRegion(const QString& name) {
    for (const RowSpec& row : kAnimationRows) {
        const QLatin1String prefix(row.prefix);
        if (name.size() > prefix.size() && name.startsWith(prefix) && name[prefix.size()] == QLatin1Char('_'))
            return row.state;
    }
    return std::nullopt;
}

bool SheetRows::takesRegion(const QString& name) const {
    const std::optional<ActorState> row = rowOfRegion(name);
    return row ? takes(*row) : kind != one;
}

QString SheetRows::suffix() const {
    if (kind != one) return {};
    for (const RowSpec& row : kAnimationRows)
        if (row.state == state) return QLatin1Char('-') + QLatin1String(row.prefix);
    return {};
}

/// The image cache key of a packed page ("riot.png"): a deferred row's pages go by "riot-attack.png".
QString pageKey(const SheetRows& rows, const QString& imagePath) {
    const QString suffix = rows.suffix();
    if (suffix.isEmpty()) return imagePath;
    if (!imagePath.endsWith(QLatin1String(".png"))) return imagePath + suffix;
    return imagePath.chopped(4) + suffix + QStringLiteral(".png");
}

/// The key of a sheet's packing by its atlas path: each deferred row packs apart from the others.
QString sheetKey(const SheetRows& rows, const QString& atlasPath) {
    return atlasPath + rows.suffix();
}

constexpr double kNpcSecondsPerFrame = 0.14;
const QString kActorTag = QStringLiteral("actor");
const QString kAssetsPrefix = QStringLiteral("assets/");

/// Where the regions of a sheet whose pages the page cache holds packed again moved to.
struct PackedSheet {
    /// The packed pages (by page image path) by their image's cache key; pages left as decoded are not listed.
    QHash<QString, qint64> pageKeys;
    /// Page sizes and region bounds in file order, as packed.
    std::vector<QSize> pageSizes;
    std::vector<QRect> bounds;
    /// The bands of the regions cut into bands, in region order, and how many each region has.
    std::vector<atlas::AtlasRegion::Band> bands;
    std::vector<std::uint8_t> bandCounts;

    PackedSheet(const atlas::AtlasData& packed, QHash<QString, qint64> keys) : pageKeys(std::move(keys)) {
        for (const atlas::AtlasPage& page : packed.pages) pageSizes.push_back(page.size);
        for (const atlas::AtlasRegion& region : packed.regions) {
            bounds.push_back(region.bounds);
            bands.insert(bands.end(), region.bands.begin(), region.bands.end());
            bandCounts.push_back(std::uint8_t(region.bands.size()));
        }
    }
    /// Whether `pages` are the packed pages of the sheet whose atlas text reads as `data`.
    bool holds(const atlas::AtlasData& data, const QHash<QString, QImage>& pages) const {
        if (data.pages.size() != pageSizes.size() || data.regions.size() != bounds.size()) return false;
        for (auto it = pageKeys.constBegin(); it != pageKeys.constEnd(); ++it)
            if (pages.value(it.key()).cacheKey() != it.value()) return false;
        return true;
    }
    /// Moves the regions of the sheet's atlas as read from its text to where the packed pages hold them.
    void applyTo(atlas::AtlasData& data) const {
        for (std::size_t i = 0; i < pageSizes.size(); ++i) data.pages[i].size = pageSizes[i];
        auto band = bands.begin();
        for (std::size_t i = 0; i < bounds.size(); ++i) {
            data.regions[i].bounds = bounds[i];
            data.regions[i].bands.assign(band, band + bandCounts[i]);
            band += bandCounts[i];
        }
    }
};
using PackedSheets = QHash<QString, PackedSheet>;
/// A sheet packed again on the workers, or the page that could not be decoded for it.
struct PackResult {
    atlas::CompactedAtlas compacted;
    QString missingPage;
};
/// A packing on the workers, shared by the loads of one sheet that wait for it.
using Packing = base::SharedResult<PackResult>;

struct Caches {
    // Atlas texts as read (UTF-8, half the size of the decoded text), by path relative to "assets/".
    QHash<QString, QByteArray> atlasTexts;
    std::optional<QHash<QString, QString>> manifest;
    std::set<QString> missingKinds;
    QHash<QString, QByteArray> npcAtlasTexts;
    std::optional<std::set<QString>> npcManifest;
    // By atlas path, as the texts.
    PackedSheets packedSheets;
    PackedSheets npcPackedSheets;
    QHash<QString, std::shared_ptr<Packing>> packings;
};
Caches& caches() {
    static Caches c;
    return c;
}
game2d::ImageCache& npcPageImages() {
    static game2d::ImageCache* cache = new game2d::ImageCache(WorldAssets::prefix() + kAssetsPrefix);
    return *cache;
}

std::optional<QString> atlasText(QHash<QString, QByteArray>& cache, const QString& path) {
    if (auto it = cache.constFind(path); it != cache.constEnd()) return QString::fromUtf8(*it);
    const auto bytes = WorldAssets::read(kAssetsPrefix + path);
    if (!bytes) return std::nullopt;
    cache.insert(path, *bytes);
    return QString::fromUtf8(*bytes);
}

QString folderOf(const QString& path) { return path.left(path.lastIndexOf(QLatin1Char('/')) + 1); }

std::vector<game2d::Sprite> spritesOf(const std::vector<const atlas::AtlasRegion*>& regions,
                                      const atlas::AtlasData& data, const QHash<QString, QImage>& pages) {
    std::vector<game2d::Sprite> sprites;
    // The bands of the frames cut into bands when packed, one table for the animation.
    auto bands = std::make_shared<std::vector<game2d::SpriteBand>>();
    for (const atlas::AtlasRegion* r : regions)
        for (const atlas::AtlasRegion::Band& b : r->bands)
            bands->push_back({std::int16_t(b.bounds.x()), std::int16_t(b.bounds.y()),
                              std::int16_t(b.bounds.width()), std::int16_t(b.bounds.height()),
                              std::int16_t(b.inRegion.x()), std::int16_t(b.inRegion.y())});
    const game2d::SpriteBands shared = bands->empty() ? nullptr : std::move(bands);
    int first = 0;
    for (const atlas::AtlasRegion* r : regions) {
        const int count = int(r->bands.size());
        first += count;
        if (r->page < 0 || r->page >= static_cast<int>(data.pages.size())) continue;
        const QImage page = pages.value(data.pages[std::size_t(r->page)].imagePath);
        if (page.isNull()) continue;
        sprites.emplace_back(page, QRectF(r->bounds), QPointF(r->placementInFrame().topLeft()),
                             QSizeF(r->originalSize), shared, first - count, count);
    }
    return sprites;
}

// Frames of one region sorted by frame index, the first of each index kept.
std::vector<const atlas::AtlasRegion*> orderedFrames(const atlas::AtlasData& data, const QString& region) {
    const auto found = data.findRegions(region);
    const atlas::FrameSelection selection = atlas::selectFrames(found);
    if (selection.dropped > 0)
        base::logLine(kActorTag, QStringLiteral("⚠️ atlas region \"%1\": 중복 프레임 %2개 무시 (사용 %3). atlas/png "
                                                "세대 불일치 의심 — sheet.py 로 재생성 권장.")
                                     .arg(region)
                                     .arg(selection.dropped)
                                     .arg(selection.frames.size()));
    return selection.frames;
}

// Loads an atlas's text and its page images through the given caches.
struct LoadedAtlas {
    atlas::AtlasData data;
    QHash<QString, QImage> pages;
    QString text;
    QString error;
    /// The regions of the rows the load left for later, on the sheet's pages as its atlas lists them.
    atlas::AtlasData setAside;
};

// The sheet's pages as the image cache holds them now; none when one of them is missing.
std::optional<QHash<QString, QImage>> cachedPages(const game2d::ImageCache& images, const QString& folder,
                                                  const atlas::AtlasData& data, const SheetRows& rows) {
    QHash<QString, QImage> pages;
    for (const atlas::AtlasPage& page : data.pages) {
        const std::optional<QImage> image = images.fromCache(folder + pageKey(rows, page.imagePath));
        if (!image) return std::nullopt;
        pages.insert(page.imagePath, *image);
    }
    return pages;
}

/// Packs a sheet's pages again, frames cut into bands of rows where that takes less room; with none given,
/// reads them from the files under `folder` in the same task, a strip of rows at a time, so that a page is
/// never held whole (a page that cannot be read so is decoded whole, and lives only while it is packed).
PackResult packPages(const atlas::AtlasData& data, QHash<QString, QImage> pages, const QString& folder) {
    if (!pages.isEmpty()) return {atlas::compactPages(data, pages, true), {}};
    atlas::RowsCompaction read = atlas::compactPagesFromRows(
        data, [&](const atlas::AtlasPage& page) { return atlas::openPngPageRows(folder + page.imagePath); });
    if (read.unpacked.isEmpty()) return {std::move(read.atlas), {}};
    for (const QString& path : read.unpacked) {
        QImage image = game2d::ImageCache::decodeFile(folder + path);
        if (image.isNull()) {
            base::logLine(QStringLiteral("game2d"), QStringLiteral("image load failed: ") + folder + path);
            return {{}, path};
        }
        pages.insert(path, std::move(image));
    }
    atlas::CompactedAtlas packed = atlas::compactPages(read.atlas.data, pages, true);
    for (auto it = read.atlas.pages.constBegin(); it != read.atlas.pages.constEnd(); ++it)
        packed.pages.insert(it.key(), *it);
    return {std::move(packed), {}};
}

QCoro::Task<> packOnWorkers(std::shared_ptr<Packing> packing, QString path, atlas::AtlasData data,
                            QHash<QString, QImage> pages, QString folder) {
    QFuture<PackResult> future =
        QtConcurrent::run(&base::workerPool(), [data = std::move(data), pages = std::move(pages), folder] {
            return packPages(data, pages, folder);
        });
    PackResult result = co_await future;
    if (caches().packings.value(path) == packing) caches().packings.remove(path);
    packing->complete(std::move(result));
}

// Swaps a sheet's pages for ones packed again on the workers (most of a sheet's frames repeat others or
// leave gaps), and puts those in the image cache: the pages the cache held (`loaded.pages`), or, with none,
// pages the workers decode for the packing. Pages that were packed before come with the regions as
// packed. Frames draw the same pixels either way.
QCoro::Task<> usePackedPages(PackedSheets& packed, game2d::ImageCache& images, QString folder,
                             QString atlasPath, SheetRows rows, LoadedAtlas& loaded) {
    const QString path = sheetKey(rows, atlasPath);
    if (auto it = packed.constFind(path);
        !loaded.pages.isEmpty() && it != packed.constEnd() && it->holds(loaded.data, loaded.pages)) {
        it->applyTo(loaded.data);
        co_return;
    }
    std::shared_ptr<Packing> packing = caches().packings.value(path);
    if (!packing) {
        packing = std::make_shared<Packing>();
        caches().packings.insert(path, packing);
        packOnWorkers(packing, path, loaded.data, loaded.pages, images.prefix() + folder);
    }
    PackResult result = co_await *packing;
    if (!result.missingPage.isEmpty()) {
        loaded.error = QStringLiteral("atlas page not found: ") + folder + result.missingPage;
        co_return;
    }
    atlas::CompactedAtlas& compacted = result.compacted;
    // Another load of this sheet may have packed it meanwhile: the cache holds its pages then.
    if (auto it = packed.constFind(path); it != packed.constEnd()) {
        const auto cached = cachedPages(images, folder, loaded.data, rows);
        if (cached && it->holds(loaded.data, *cached)) {
            it->applyTo(loaded.data);
            loaded.pages = *cached;
            co_return;
        }
    }
    QHash<QString, qint64> keys;
    for (auto it = compacted.pages.constBegin(); it != compacted.pages.constEnd(); ++it) {
        if (it->cacheKey() == loaded.pages.value(it.key()).cacheKey()) continue;
        keys.insert(it.key(), it->cacheKey());
        images.add(folder + pageKey(rows, it.key()), *it);
    }
    packed.insert(path, PackedSheet(compacted.data, std::move(keys)));
    loaded.data = std::move(compacted.data);
    loaded.pages = std::move(compacted.pages);
}

/// Drops the pages no region lies on, so that a load of some of a sheet's rows reads only their pages.
void keepPagesOfRegions(atlas::AtlasData& data) {
    std::vector<int> index(data.pages.size(), -1);
    for (const atlas::AtlasRegion& region : data.regions)
        if (region.page >= 0 && std::size_t(region.page) < index.size()) index[std::size_t(region.page)] = 0;
    std::vector<atlas::AtlasPage> kept;
    for (std::size_t p = 0; p < index.size(); ++p) {
        if (index[p] < 0) continue;
        index[p] = int(kept.size());
        kept.push_back(std::move(data.pages[p]));
    }
    data.pages = std::move(kept);
    // A region on no page of the sheet stays on none.
    for (atlas::AtlasRegion& region : data.regions)
        region.page = region.page >= 0 && std::size_t(region.page) < index.size()
                          ? index[std::size_t(region.page)]
                          : -1;
}

/// Packs, or finds packed, the pages of the rows `rows` takes of an atlas already read into `loaded.data`.
QCoro::Task<LoadedAtlas> packAtlasRows(game2d::ImageCache& images, PackedSheets& packed, QString path,
                                       SheetRows rows, LoadedAtlas loaded) {
    if (rows.kind != SheetRows::all) {
        // Only the regions of the rows asked for are packed; a region of no row goes with the everyday ones.
        std::vector<atlas::AtlasRegion>& regions = loaded.data.regions;
        const auto taken =
            std::stable_partition(regions.begin(), regions.end(),
                                  [&](const atlas::AtlasRegion& r) { return rows.takesRegion(r.name); });
        loaded.setAside.pages = loaded.data.pages;
        loaded.setAside.regions.assign(std::make_move_iterator(taken),
                                       std::make_move_iterator(regions.end()));
        regions.erase(taken, regions.end());
        keepPagesOfRegions(loaded.data);
    }
    const QString folder = folderOf(path);
    // The pages the cache holds, when it holds them all; else the workers decode them for their packing.
    if (std::optional<QHash<QString, QImage>> cached = cachedPages(images, folder, loaded.data, rows))
        loaded.pages = std::move(*cached);
    co_await usePackedPages(packed, images, folder, path, rows, loaded);
    co_return loaded;
}

QCoro::Task<LoadedAtlas> loadAtlasFiles(QHash<QString, QByteArray>& texts, game2d::ImageCache& images,
                                        PackedSheets& packed, QString path, SheetRows rows = {}) {
    LoadedAtlas loaded;
    const auto text = atlasText(texts, path);
    if (!text) {
        loaded.error = QStringLiteral("atlas file not found: ") + path;
        co_return loaded;
    }
    atlas::AtlasResult parsed = atlas::parseAtlas(*text);
    if (!parsed) {
        loaded.error = parsed.error;
        co_return loaded;
    }
    loaded.text = *text;
    loaded.data = std::move(*parsed.atlas);
    co_return co_await packAtlasRows(images, packed, std::move(path), rows, std::move(loaded));
}

void reportMissing(const QString& name) {
    auto& missing = caches().missingKinds;
    if (!missing.insert(name).second) return;
    base::logLine(kActorTag,
                  QStringLiteral("⚠️ 아틀라스 없음 → 안 보임. texture packing 필요: \"%1\"\n"
                                 "        → ./.claude/skills/texture-packer/scripts/sheet.py --kind <pc|mob> --name %1 "
                                 "--character game-assets/<characters|monsters>/<model> --animations <variant>\n"
                                 "        (누적 %2종 · 전체 목록: ActorAnimationSet.printMissingAtlasReport())")
                      .arg(name)
                      .arg(missing.size()));
}

}  // namespace

QString directionSuffix(int direction) { return QString::fromLatin1(kSuffixes[std::size_t(direction & 15)]); }

ActorAnimationSet::Animation ActorAnimationSet::getDir16(ActorState state, int direction) const {
    const auto row = std::size_t(state), d = std::size_t(direction & 15);
    if (const Animation& own = animations[row][d]) return own;
    if (deferredRows && deferredRows->deferred[row])
        if (const Animation& late = deferredRows->animations[row][d]) return late;
    return animations[std::size_t(ActorState::idle)][d];
}

double ActorAnimationSet::durationDir16(ActorState state, int direction) const {
    const auto row = std::size_t(state), d = std::size_t(direction & 15);
    if (const Animation& own = animations[row][d]) return own->totalDuration();
    if (!deferredRows || !deferredRows->deferred[row]) return 0.0;
    const Animation& late = deferredRows->animations[row][d];
    return late ? late->totalDuration() : deferredRows->seconds[row][d];
}

namespace {
QCoro::Task<> loadDeferredRow(std::shared_ptr<ActorAnimationSet::DeferredRows> rows, ActorState state);
}  // namespace

bool ActorAnimationSet::rowsReady(ActorState state) const {
    const auto row = std::size_t(state);
    if (!deferredRows || !deferredRows->deferred[row]) return true;
    using Load = DeferredRows::Load;
    if (deferredRows->load[row] == Load::notStarted) {
        deferredRows->load[row] = Load::running;
        loadDeferredRow(deferredRows, state);
    }
    return deferredRows->load[row] == Load::done;
}

void ActorAnimationSet::loadFightRows() const {
    for (ActorState state : kDeferredStates) rowsReady(state);
}

ActorState ActorAnimationSet::frameState(ActorState state, int direction) const {
    const auto row = std::size_t(state), d = std::size_t(direction & 15);
    if (const Animation& own = animations[row][d]) {
        const bool walkFrames = state == ActorState::run && own == animations[std::size_t(ActorState::walk)][d];
        return walkFrames ? ActorState::walk : state;
    }
    if (deferredRows && deferredRows->deferred[row] && deferredRows->animations[row][d]) return state;
    return ActorState::idle;
}

namespace {
/// Waits until one more of a set's deferred rows has finished loading.
struct RowLoaded {
    ActorAnimationSet::DeferredRows* rows;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { rows->waiters.push_back(h); }
    void await_resume() const noexcept {}
};

bool allRowsLoaded(const ActorAnimationSet::DeferredRows& rows) {
    for (std::size_t row = 0; row < rows.deferred.size(); ++row)
        if (rows.deferred[row] && rows.load[row] != ActorAnimationSet::DeferredRows::Load::done) return false;
    return true;
}
}  // namespace

QCoro::Task<> ActorAnimationSet::loadAllRows(Ptr set) {
    if (!set || !set->deferredRows) co_return;
    set->loadFightRows();
    while (!allRowsLoaded(*set->deferredRows)) co_await RowLoaded{set->deferredRows.get()};
}

double ActorAnimationSet::displayScaleFor(ActorState state) const {
    auto it = displayScales.find(state);
    return it == displayScales.end() ? 1.0 : it->second;
}

bool ActorAnimationSet::isPlaceholder() const { return this == placeholder().get(); }

ActorAnimationSet::Ptr ActorAnimationSet::placeholder() {
    static const Ptr set = [] {
        auto s = std::make_shared<ActorAnimationSet>();
        QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
        pixel.fill(Qt::transparent);
        const auto animation = game2d::SpriteAnimation::fromFrames({game2d::Sprite(pixel)}, 1.0, true);
        for (auto& row : s->animations) row.fill(animation);
        return Ptr(s);
    }();
    return set;
}

std::map<ActorState, double> ActorAnimationSet::parseDisplayScales(const QString& atlasText) {
    static const QString kPrefix = QStringLiteral("virnak.actionScale.");
    std::map<ActorState, double> scales;
    static const QRegularExpression kLineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString& raw : atlasText.split(kLineBreak)) {
        const QString line = raw.trimmed();
        if (!line.startsWith(kPrefix)) continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0) continue;
        const QString key = line.mid(kPrefix.size(), colon - kPrefix.size()).trimmed();
        bool ok = false;
        const double value = line.mid(colon + 1).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value)) continue;
        // Compared as the value, not its inverse: 1 / 1e-310 is infinite.
        if (!(value >= 1.0 / kMaxDisplayScale && value <= kMaxDisplayScale)) continue;
        for (const RowSpec& row : kAnimationRows)
            if (key == QLatin1String(row.prefix)) scales[row.state] = 1.0 / value;
    }
    return scales;
}

namespace {
QString regionName(const RowSpec& row, int direction) {
    return QLatin1String(row.prefix) + QLatin1Char('_') + directionSuffix(direction);
}

// The animations of the rows `rows` takes from a parsed atlas over its decoded pages.
void fillRows(ActorAnimationSet::Rows& animations, const atlas::AtlasData& data,
              const QHash<QString, QImage>& pages, const SheetRows& rows) {
    for (int d = 0; d < kDirectionCount; ++d) {
        for (const RowSpec& row : kAnimationRows) {
            if (!rows.takes(row.state)) continue;
            auto sprites = spritesOf(orderedFrames(data, regionName(row, d)), data, pages);
            if (sprites.empty()) continue;
            animations[std::size_t(row.state)][std::size_t(d)] =
                game2d::SpriteAnimation::fromFrames(std::move(sprites), row.secondsPerFrame, row.loop);
        }
    }
}

// The set of a parsed atlas (none when it could not be parsed) over its decoded pages.
std::shared_ptr<ActorAnimationSet> actorSetOf(const atlas::AtlasData* data, const QString& text,
                                              const QHash<QString, QImage>& pages, const QString& folder,
                                              const QString& name, const SheetRows& rows = {}) {
    auto set = std::make_shared<ActorAnimationSet>();
    if (data) fillRows(set->animations, *data, pages, rows);
    for (int d = 0; data && d < kDirectionCount; ++d) {
        auto& run = set->animations[std::size_t(ActorState::run)][std::size_t(d)];
        if (!run) run = set->animations[std::size_t(ActorState::walk)][std::size_t(d)];
    }
    set->displayScales = ActorAnimationSet::parseDisplayScales(text);
    set->imageSource = folder + QLatin1Char('/') + name + QLatin1Char('/') + name + QStringLiteral(".png");
    return set;
}

// The rows a sheet of `folder` loads first: a monster's sheet leaves the deferred ones for later.
SheetRows rowsLoadedFirst(const QString& folder) {
    return {folder == QLatin1String("mob") ? SheetRows::everyday : SheetRows::all};
}

// What a set loaded without its deferred rows needs to load them, and their lengths from the atlas.
std::shared_ptr<ActorAnimationSet::DeferredRows> deferredRowsOf(const QString& atlasPath,
                                                                const LoadedAtlas& loaded) {
    auto rows = std::make_shared<ActorAnimationSet::DeferredRows>();
    rows->atlasPath = atlasPath;
    const atlas::AtlasData& setAside = loaded.setAside;
    rows->setAside = std::make_shared<const atlas::AtlasData>(setAside);
    for (const RowSpec& row : kAnimationRows) {
        if (!isDeferredState(row.state)) continue;
        for (int d = 0; d < kDirectionCount; ++d) {
            // Summed a frame at a time, as the loaded animation will add up its frames.
            const std::size_t frames =
                atlas::selectFrames(setAside.findRegions(regionName(row, d))).frames.size();
            double seconds = 0;
            for (std::size_t f = 0; f < frames; ++f) seconds += row.secondsPerFrame;
            rows->seconds[std::size_t(row.state)][std::size_t(d)] = seconds;
            // A row without frames stays empty, showing idle as in a sheet loaded whole.
            if (frames > 0) rows->deferred[std::size_t(row.state)] = true;
        }
    }
    return rows;
}

QCoro::Task<> loadDeferredRow(std::shared_ptr<ActorAnimationSet::DeferredRows> rows, ActorState state) {
    const SheetRows row{SheetRows::one, state};
    // From the atlas as read for the sheet's first load: the text is not parsed again on this thread.
    LoadedAtlas read;
    read.data = *rows->setAside;
    LoadedAtlas loaded = co_await packAtlasRows(ActorAnimationSet::atlasPageImages(), caches().packedSheets,
                                                rows->atlasPath, row, std::move(read));
    if (loaded.error.isEmpty())
        fillRows(rows->animations, loaded.data, loaded.pages, row);
    else
        base::logLine(kActorTag,
                      QStringLiteral("⚠️ 아틀라스 로드 실패 \"%1\" (%2): %3 — idle 로 표시")
                          .arg(rows->atlasPath, row.suffix().mid(1), loaded.error));
    rows->load[std::size_t(state)] = ActorAnimationSet::DeferredRows::Load::done;
    for (std::coroutine_handle<> waiter : std::exchange(rows->waiters, {})) waiter.resume();
}
}  // namespace

ActorAnimationSet::Ptr ActorAnimationSet::fromAtlas(const QString& text, const QHash<QString, QImage>& pages,
                                                    const QString& folder, const QString& name) {
    const atlas::AtlasResult parsed = atlas::parseAtlas(text);
    return actorSetOf(parsed ? &*parsed.atlas : nullptr, text, pages, folder, name);
}

const QHash<QString, QString>& ActorAnimationSet::atlasManifest() {
    auto& manifest = caches().manifest;
    if (manifest) return *manifest;
    manifest.emplace();
    const auto keys = WorldAssets::manifestKeys();
    if (!keys) return *manifest;
    for (const QString& key : *keys) {
        if (!key.endsWith(QLatin1String(".atlas"))) continue;
        for (const char* folder : {"pc", "mob"}) {
            const QString prefix = kAssetsPrefix + QLatin1String(folder) + QLatin1Char('/');
            if (!key.startsWith(prefix)) continue;
            const QString rest = key.mid(prefix.size());
            const QString name = rest.left(rest.indexOf(QLatin1Char('/')));
            if (name.isEmpty() || !rest.contains(QLatin1Char('/'))) continue;
            manifest->insert(name, QLatin1String(folder));
            break;
        }
    }
    return *manifest;
}

bool ActorAnimationSet::hasActorAtlas(const QString& name) { return atlasManifest().contains(name); }

game2d::ImageCache& ActorAnimationSet::atlasPageImages() {
    static game2d::ImageCache* cache = new game2d::ImageCache(WorldAssets::prefix() + kAssetsPrefix);
    return *cache;
}

namespace {
QString atlasPathOf(const QString& folder, const QString& name) {
    return folder + QLatin1Char('/') + name + QLatin1Char('/') + name + QStringLiteral(".atlas");
}
}  // namespace

void ActorAnimationSet::prefetchActor(const QString& name) {
    if (!hasActorAtlas(name)) return;
    // Decodes and packs the pages now: a later load of the sheet shares or finds that work.
    const QString folder = atlasManifest().value(name);
    loadAtlasFiles(caches().atlasTexts, atlasPageImages(), caches().packedSheets, atlasPathOf(folder, name),
                   rowsLoadedFirst(folder));
}

QCoro::Task<ActorAnimationSet::AtlasLoad> ActorAnimationSet::loadActorAtlas(QString name) {
    const QString folder = atlasManifest().value(name, QStringLiteral("pc"));
    const QString path = atlasPathOf(folder, name);
    const SheetRows rows = rowsLoadedFirst(folder);
    LoadedAtlas loaded =
        co_await loadAtlasFiles(caches().atlasTexts, atlasPageImages(), caches().packedSheets, path, rows);
    if (!loaded.error.isEmpty()) co_return AtlasLoad{nullptr, loaded.error};
    std::shared_ptr<ActorAnimationSet> set =
        actorSetOf(&loaded.data, loaded.text, loaded.pages, folder, name, rows);
    if (rows.kind == SheetRows::everyday) set->deferredRows = deferredRowsOf(path, loaded);
    co_return AtlasLoad{std::move(set), {}};
}

QCoro::Task<ActorAnimationSet::Ptr> ActorAnimationSet::loadActor(QString name) {
    if (!hasActorAtlas(name)) {
        reportMissing(name);
        co_return placeholder();
    }
    AtlasLoad load = co_await loadActorAtlas(name);
    if (!load.set) {
        base::logLine(kActorTag, QStringLiteral("⚠️ 아틀라스 로드 실패 \"%1\": %2 — placeholder(자산 확인 필요)")
                                     .arg(name, load.error));
        co_return placeholder();
    }
    co_return load.set;
}

QCoro::Task<ActorAnimationSet::Ptr> ActorAnimationSet::loadMobSheet(int archetypeIndex, bool boss) {
    return loadActor(archetypeSheetName(archetypeFromIndex(archetypeIndex), boss));
}

void ActorAnimationSet::desyncPhase(game2d::SpriteAnimationComponent& component, double phase) {
    game2d::SpriteAnimationTicker* ticker = component.animationTicker();
    if (!ticker || !ticker->animation().loop) return;
    const double total = ticker->animation().totalDuration();
    if (!(total > 0)) return;
    const double product = phase * 0.6180339887498949;
    const double fraction = product - std::floor(product);
    if (fraction > 0) ticker->update(total * fraction);
}

QString ActorAnimationSet::kindForAppearanceCode(int code) {
    static const std::array<const char*, 4> kLooks = {"vector", "quantum", "chrome", "geminian"};
    const QString base = (code & 1) ? QStringLiteral("female") : QStringLiteral("male");
    const int set = code >> 1;
    if (set >= 1 && set <= 4) return base + QLatin1Char('_') + QLatin1String(kLooks[std::size_t(set - 1)]);
    return base;
}

int ActorAnimationSet::setIndexForKind(const QString& kind) {
    if (kind.endsWith(QLatin1String("_vector"))) return 1;
    if (kind.endsWith(QLatin1String("_quantum"))) return 2;
    if (kind.endsWith(QLatin1String("_chrome"))) return 3;
    if (kind.endsWith(QLatin1String("_geminian"))) return 4;
    return 0;
}

QStringList ActorAnimationSet::pageKeysForSource(const QString& imageSource) {
    if (!imageSource.endsWith(QLatin1String(".png"))) return {imageSource};
    const QString stem = imageSource.chopped(4);
    QStringList keys;
    for (const QString& key : atlasPageImages().keys()) {
        if (!key.startsWith(stem) || !key.endsWith(QLatin1String(".png"))) continue;
        // A numbered page of the sheet, or the page of a deferred row packed apart ("riot2-attack.png").
        QStringView middle = QStringView(key).mid(stem.size(), key.size() - stem.size() - 4);
        for (ActorState state : kDeferredStates)
            if (const QString suffix = SheetRows{SheetRows::one, state}.suffix(); middle.endsWith(suffix))
                middle.chop(suffix.size());
        if (std::all_of(middle.begin(), middle.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) keys << key;
    }
    return keys;
}

qint64 ActorAnimationSet::atlasPageBytesForKey(const QString& imageSource) {
    qint64 bytes = 0;
    for (const QString& key : pageKeysForSource(imageSource))
        if (auto image = atlasPageImages().fromCache(key)) bytes += image->sizeInBytes();
    return bytes;
}

void ActorAnimationSet::clearAtlasPage(const QString& imageSource) {
    for (const QString& key : pageKeysForSource(imageSource)) atlasPageImages().clear(key);
    // The sheet's text goes with its pages: a later load reads both again, and the text cache stays
    // as small as the set of sheets that are held.
    if (imageSource.endsWith(QLatin1String(".png"))) {
        const QString atlasPath = imageSource.chopped(4) + QStringLiteral(".atlas");
        caches().atlasTexts.remove(atlasPath);
        caches().packedSheets.remove(atlasPath);
        for (ActorState state : kDeferredStates)
            caches().packedSheets.remove(sheetKey({SheetRows::one, state}, atlasPath));
    }
}

std::pair<qint64, int> ActorAnimationSet::debugAtlasPageBytes() {
    const auto size = atlasPageImages().decodedSize();
    return {size.bytes, size.count};
}

void ActorAnimationSet::resetForTesting() {
    caches() = Caches{};
    atlasPageImages().clearCache();
    npcPageImages().clearCache();
}

NpcAnimationSet::Animation NpcAnimationSet::getDir8(NpcState state, int facing) const {
    const int f = facing & 7;
    const Animation& own = animations[std::size_t(state)][std::size_t(f)];
    return own ? own : animations[std::size_t(NpcState::idle)][std::size_t(f)];
}

namespace {
NpcAnimationSet::Ptr npcSetOf(const atlas::AtlasData& data, const QHash<QString, QImage>& pages) {
    auto set = std::make_shared<NpcAnimationSet>();
    // Town characters show the idle frames facing south in every state and facing, in atlas order.
    auto sprites = spritesOf(data.findRegions(QStringLiteral("idle_S")), data, pages);
    if (sprites.empty()) return set;
    const auto animation = game2d::SpriteAnimation::fromFrames(std::move(sprites), kNpcSecondsPerFrame, true);
    for (auto& row : set->animations) row.fill(animation);
    return set;
}
}  // namespace

NpcAnimationSet::Ptr NpcAnimationSet::fromAtlas(const QString& text, const QHash<QString, QImage>& pages) {
    const atlas::AtlasResult parsed = atlas::parseAtlas(text);
    return parsed ? npcSetOf(*parsed.atlas, pages) : std::make_shared<NpcAnimationSet>();
}

bool NpcAnimationSet::hasNpcAtlas(const QString& id) {
    auto& manifest = caches().npcManifest;
    if (!manifest) {
        manifest.emplace();
        const QString prefix = kAssetsPrefix + QStringLiteral("npc/");
        for (const QString& key : WorldAssets::manifestKeys().value_or(QStringList())) {
            if (!key.startsWith(prefix) || !key.endsWith(QLatin1String(".atlas"))) continue;
            const QString rest = key.mid(prefix.size());
            const QString first = rest.left(rest.indexOf(QLatin1Char('/')));
            if (!first.isEmpty()) manifest->insert(first);
        }
    }
    return manifest->contains(id);
}

QCoro::Task<NpcAnimationSet::Load> NpcAnimationSet::loadNpc(QString id) {
    const QString path = QStringLiteral("npc/") + id + QLatin1Char('/') + id + QStringLiteral(".atlas");
    LoadedAtlas loaded =
        co_await loadAtlasFiles(caches().npcAtlasTexts, npcPageImages(), caches().npcPackedSheets, path);
    if (!loaded.error.isEmpty()) co_return Load{nullptr, loaded.error};
    co_return Load{npcSetOf(loaded.data, loaded.pages), {}};
}

std::pair<qint64, int> NpcAnimationSet::debugNpcPageBytes() {
    const auto size = npcPageImages().decodedSize();
    return {size.bytes, size.count};
}

}  // namespace game
