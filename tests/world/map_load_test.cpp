// The world loads the generated maps with every tile and decor object placed, and a map switch
// frees the map it leaves.
#include <gtest/gtest.h>

#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "atlas/texture_atlas.h"
#include "base/log.h"
#include "game2d/image_cache.h"
#include "game2d/timer_component.h"
#include "tiled/tile_atlas_packer.h"
#include "tiled/tmx_reader.h"
#include "world/pathfinding/walkable_grid.h"
#include "world/render/culled_tiled_component.h"
#include "world/render/map_decor_component.h"
#include "world/render/tile_bounds_debug_component.h"
#include "world_map_fixture.h"

namespace game {
namespace {

using world_test::childrenOf;
using world_test::pumpUntil;
using world_test::runTask;

/// What a map file says should be on screen, read straight from the file.
struct Expected {
    tiled::TiledMap map;
    std::size_t tiles = 0;                 // non-zero tiles of visible tile layers
    std::map<int, QPointF> decorPositions;  // object id -> screen position of its bottom centre
    std::set<QString> decorSources;
};

// Walks the layers depth first and records the objects that should appear as decor: visible, in
// visible layers, and of a tile with its own image. Placement is computed here from the raw object
// positions, apart from the code under test.
void addVisibleObjects(const tiled::TiledMap& map, const std::vector<tiled::Layer>& layers, Expected& e) {
    const double th = map.tileSize.height();
    // Tiled measures object positions on an isometric map in units of the tile height along both
    // axes, so the width too is multiplied by th, not by the tile width. Subtracting half the grid
    // puts its centre at the origin.
    const QPointF origin(map.width * th / 2, map.height * th / 2);
    for (const tiled::Layer& layer : layers) {
        // Checked before the descent into a group, so a hidden group hides what it contains.
        if (!layer.visible) continue;
        if (layer.kind == tiled::Layer::Kind::Group) addVisibleObjects(map, layer.layers, e);
        if (layer.kind != tiled::Layer::Kind::Object) continue;
        for (const tiled::MapObject& o : layer.objects) {
            // The flip flags sit in the same number and are stripped first; id 0 means a plain
            // object without a tile.
            const std::uint32_t id = tiled::gid::tileId(o.gid);
            const tiled::Tileset* ts = id ? map.tilesetFor(id) : nullptr;
            const tiled::Tile* tile = ts ? ts->tile(int(id) - ts->firstGid) : nullptr;
            if (!o.visible || !tile || !tile->image) continue;
            const QPointF p = o.position - origin;
            // Projects grid pixels to the screen: p = (100, 0) lands at (100, 50), p = (0, 100) at
            // (-100, 50).
            e.decorPositions[o.id] = QPointF(p.x() - p.y(), (p.x() + p.y()) / 2);
            e.decorSources.insert(tile->image->source);
        }
    }
}

// Builds the expectation with the map reader but without the world: the map text, the tilesets it
// names, then a count of tiles and a list of decor. The files must exist, since the reads are
// dereferenced.
Expected expectedFor(const QString& file) {
    const QByteArray tmx = *WorldAssets::read(QStringLiteral("assets/render/map/") + file);
    tiled::TilesetSources sources;
    // The raw string carries the delimiter re because the pattern itself contains a closing
    // bracket followed by a quote, which would end a plain one. Capture 1 is the tileset's name as
    // the map writes it, and that name becomes the key in sources.
    static const QRegularExpression re(QStringLiteral(R"re(source="([^"]+\.tsx)")re"));
    for (auto it = re.globalMatch(QString::fromUtf8(tmx)); it.hasNext();) {
        const QString s = it.next().captured(1);
        sources.insert(s, *WorldAssets::read(QStringLiteral("assets/render/map/") + s));
    }
    // The map goes in first because the layers gathered next are pointers into e.map; taken from a
    // temporary they would dangle.
    Expected e{*tiled::readMap(tmx, sources).map, 0, {}, {}};
    for (const tiled::Layer* layer : collectTileLayers(e.map))
        for (std::uint32_t gid : layer->data) e.tiles += gid != 0 ? 1 : 0;
    addVisibleObjects(e.map, e.map.layers, e);
    return e;
}

// Loads the main map afresh for a test and offers the checks shared with the switching tests: one
// compares placed tiles and decor with the file, the other compares culling with the camera's
// view.
class MapLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_test::useGeneratedAssets();
        // The walkable grid is kept statically, so a map id left by an earlier test would make the
        // later checks on it meaningless.
        nav::WalkableGrid::_resetForTesting();
        auto owned = std::make_unique<IsoHuntWorld>();
        world = game.world().add(std::move(owned));
        // Loading runs as a coroutine across updates, so the game is pumped until the world
        // mounts. A fatal failure here makes gtest skip the test body, which would otherwise use a
        // half-loaded world.
        ASSERT_TRUE(pumpUntil(game, [&] { return world->isMounted(); })) << "the world never finished loading";
    }

    // Null unless there is exactly one, so a leftover map after a switch fails the check as surely
    // as a missing one.
    CulledTiledComponent* tiles() {
        auto found = childrenOf<CulledTiledComponent>(*world);
        return found.size() == 1 ? found[0] : nullptr;
    }

    // Every tile of the map is placed once the view takes in the whole map.
    void expectEveryTileAndDecorPlaced(const Expected& e) {
        CulledTiledComponent* map = tiles();
        ASSERT_NE(map, nullptr);
        const QRectF everything(-1e6, -1e6, 2e6, 2e6);
        map->prepareBatch(everything);
        EXPECT_EQ(map->batchSize(), e.tiles);
        EXPECT_EQ(map->batchRange(), (TileRange{0, e.map.width - 1, 0, e.map.height - 1}));

        std::map<int, QPointF> placed;
        // Keyed by object id so that the order of the children does not matter.
        for (MapDecorComponent* d : childrenOf<MapDecorComponent>(*world)) placed[d->objectId()] = d->position();
        // Two empty tables would compare equal, so the file has to list some decor first.
        EXPECT_FALSE(e.decorPositions.empty());
        EXPECT_EQ(placed, e.decorPositions);
        EXPECT_EQ(childrenOf<TileBoundsDebugComponent>(*world).size(), 1u);
    }

    // Looks at the map through views across it and beyond its edges; after each step exactly the decor
    // overlapping the view is walked (not culled) and listed as shown.
    void expectOnlyTheDecorInViewShown() {
        struct View {
            QPointF centre;
            double zoom;
        };
        // Views run in order on one world, so decor culled by one has to come back for a later
        // one. At zoom 1e-7 the 1280 px canvas spans 1.28e10 world units, which takes in the whole
        // map.
        const View views[] = {{{0, 0}, 1}, {{1500, 700}, 1}, {{-2600, 1300}, 0.5}, {{40000, 40000}, 1},
                              {{0, 0}, 2}, {{-700, -350}, 0.25}, {{513, 257}, 1}, {{0, 0}, 1e-7}};
        game.setCanvasSize(QSizeF(1280, 720));
        const auto decor = childrenOf<MapDecorComponent>(*world);
        ASSERT_FALSE(decor.empty());
        for (const View& v : views) {
            game.camera().setZoom(v.zoom);
            game.camera().moveTo(v.centre);
            // The update applies the new view to the decor; comparing before it would test the
            // previous view.
            game.updateTree(1.0 / 60);
            const QRectF view = game.camera().visibleWorldRect();
            std::set<MapDecorComponent*> expected, culledWrongly;
            for (MapDecorComponent* d : decor) {
                const bool in = overlapsStrictly(view, d->staticRect());
                if (in) expected.insert(d);
                if (d->isCulled() == in) culledWrongly.insert(d);
            }
            const std::set<MapDecorComponent*> shown(world->shownDecor().begin(), world->shownDecor().end());
            EXPECT_EQ(shown, expected) << "view at " << v.centre.x() << "," << v.centre.y() << " zoom " << v.zoom;
            EXPECT_EQ(shown.size(), world->shownDecor().size()) << "each decor is listed once";
            EXPECT_TRUE(culledWrongly.empty()) << culledWrongly.size() << " decor culled against the view";
        }
    }

    game2d::Game game;
    IsoHuntWorld* world = nullptr;
};

TEST_F(MapLoadTest, theMainMapLoadsCentredWithEveryTileAndDecorObject) {
    EXPECT_EQ(IsoHuntWorld::shownMapId(), QStringLiteral("virnak_2km"));
    EXPECT_EQ(nav::WalkableGrid::_currentMapId(), QStringLiteral("virnak_2km"));
    const Expected e = expectedFor(QStringLiteral("virnak_map.tmx"));
    expectEveryTileAndDecorPlaced(e);
    expectOnlyTheDecorInViewShown();
    // The grid's centre sits on the world origin: the map's box is centred on (0, 0).
    const double tw = e.map.tileSize.width(), th = e.map.tileSize.height();
    // For a 40 x 40 map of 64 x 32 tiles this would be (-1280, -640): half the width and half the
    // height of the diamond's box, both negated.
    EXPECT_EQ(tiles()->position(),
              QPointF(-tw * (e.map.width + e.map.height) / 4, -(e.map.width + e.map.height) * th / 4));
}

struct OtherMap {
    const char* mapId;
    const char* file;
};

// SetUp has already loaded the main map, so a parameter names the map switched to and not the
// first one loaded.
class OtherMapLoadTest : public MapLoadTest, public ::testing::WithParamInterface<OtherMap> {};

TEST_P(OtherMapLoadTest, switchingLoadsTheMapWithEveryTileAndFreesTheOldOne) {
    CulledTiledComponent* oldMap = tiles();
    ASSERT_NE(oldMap, nullptr);
    // A guard reads false once its component is destroyed, which lets the test ask after the
    // switch without touching the old pointer.
    const base::LifetimeGuard oldMapAlive = oldMap->guard();
    const base::LifetimeGuard oldDecorAlive = childrenOf<MapDecorComponent>(*world).front()->guard();
    const QString oldPath = IsoHuntWorld::cachedMapPath();

    // Capturing starts before the switch, so exactly one completion line can be counted; the text
    // searched for must stay in step with the logged one.
    base::LogCapture log;
    ASSERT_TRUE(runTask(game, world->switchMapTo(QString::fromLatin1(GetParam().mapId))));
    game.updateTree(1.0 / 60);  // the removals take effect at the next pass

    EXPECT_FALSE(oldMapAlive) << "the old map component is destroyed";
    EXPECT_FALSE(oldDecorAlive) << "the old decor is destroyed";
    EXPECT_EQ(IsoHuntWorld::shownMapId(), QString::fromLatin1(GetParam().mapId));
    EXPECT_EQ(nav::WalkableGrid::_currentMapId(), QString::fromLatin1(GetParam().mapId));
    EXPECT_NE(IsoHuntWorld::cachedMapPath(), oldPath);
    EXPECT_EQ(IsoHuntWorld::cachedMapPath(), QStringLiteral("assets/render/map/") + GetParam().file);
    EXPECT_EQ(IsoHuntWorld::tileAtlasPacker().cachedCount(), 1) << "only the new map's atlas is held";
    EXPECT_EQ(log.matching(QStringLiteral("완료 — 이전 맵 unload + 새 맵 로드")).size(), 1);

    const Expected e = expectedFor(QString::fromLatin1(GetParam().file));
    expectEveryTileAndDecorPlaced(e);
    expectOnlyTheDecorInViewShown();
    // The second value is the number of cached images; a leftover from the old map would push it
    // above the count of distinct sources.
    EXPECT_EQ(IsoHuntWorld::debugDecorCacheBytes().second, int(e.decorSources.size()))
        << "the decor cache holds only the new map's images";
}

// The map ids serve as test names because they use only letters, digits and underscores, as gtest
// requires.
INSTANTIATE_TEST_SUITE_P(Maps, OtherMapLoadTest,
                         ::testing::Values(OtherMap{"gangnam_subway", "gangnam_subway_map.tmx"},
                                           OtherMap{"busan", "busan.tmx"}),
                         [](const auto& info) { return std::string(info.param.mapId); });

TEST_F(MapLoadTest, switchingToTheShownMapDoesNothing) {
    const base::LifetimeGuard mapAlive = tiles()->guard();
    ASSERT_TRUE(runTask(game, world->switchMapTo(QStringLiteral("virnak_2km"))));
    game.updateTree(1.0 / 60);
    EXPECT_TRUE(mapAlive);
}

TEST(MapFileChoiceTest, namesTheFileOfEachMapAndTheMainMapForAnyOther) {
    // Ids without a file of their own fall back to the main map's, so practice loads the same map
    // as virnak_2km.
    const std::map<QString, QString> table = {
        {QStringLiteral("gangnam_subway"), QStringLiteral("gangnam_subway_map.tmx")},
        {QStringLiteral("gangbuk_subway"), QStringLiteral("gangbuk_subway_map.tmx")},
        {QStringLiteral("busan"), QStringLiteral("busan.tmx")},
        {QStringLiteral("virnak_2km"), QStringLiteral("virnak_map.tmx")},
        {QStringLiteral("practice"), QStringLiteral("virnak_map.tmx")},
        {QString(), QStringLiteral("virnak_map.tmx")}};
    for (const auto& [mapId, file] : table)
        EXPECT_EQ(IsoHuntWorld::tmxFileFor(mapId), QStringLiteral("assets/render/map/") + file) << mapId.toStdString();
}

TEST(MapCacheTest, aSecondEntryReusesTheParsedMapAndPrewarmedAtlas) {
    world_test::useGeneratedAssets();
    game2d::Game game;
    const QString key = QStringLiteral("assets/render/map/virnak_map.tmx");
    // The count carries over from earlier tests, so only the difference matters. It grows by 1
    // only if no parsed map is cached when the prewarm starts.
    const int readsBefore = WorldAssets::readCount(key);
    ASSERT_TRUE(runTask(game, IsoHuntWorld::prewarmMapAtlas()));
    EXPECT_EQ(WorldAssets::readCount(key), readsBefore + 1);
    EXPECT_GT(IsoHuntWorld::debugTiledAtlasBytes(), 0);
    EXPECT_GT(IsoHuntWorld::debugDecorCacheBytes().second, 0);

    IsoHuntWorld* world = game.world().add(std::make_unique<IsoHuntWorld>());
    ASSERT_TRUE(pumpUntil(game, [&] { return world->isMounted(); }));
    EXPECT_EQ(WorldAssets::readCount(key), readsBefore + 1) << "the map text is not read again";
    EXPECT_EQ(IsoHuntWorld::tileAtlasPacker().cachedCount(), 1);
}

TEST(MapCacheTest, anEntryDuringThePrewarmWaitsForItsParseAndAtlas) {
    world_test::useGeneratedAssets();
    base::LogCapture log;
    game2d::Game game;
    const QString key = QStringLiteral("assets/render/map/virnak_map.tmx");
    const int readsBefore = WorldAssets::readCount(key);
    bool prewarmed = false;
    // The flag goes in as a parameter, not a capture: parameters are copied into the coroutine's
    // frame, while captures live in the lambda, a temporary gone after this statement.
    auto prewarm = [](bool* done) -> QCoro::Task<> {
        co_await IsoHuntWorld::prewarmMapAtlas();
        *done = true;
    }(&prewarmed);
    // The world starts loading at once, while the prewarm's read is still on its worker.
    IsoHuntWorld* world = game.world().add(std::make_unique<IsoHuntWorld>());
    game.updateTree(1.0 / 60);
    // If the prewarm had finished already, the two loads would not overlap and the rest would
    // prove nothing.
    ASSERT_FALSE(prewarmed);
    ASSERT_TRUE(pumpUntil(game, [&] { return world->isMounted() && prewarmed; }));

    EXPECT_EQ(WorldAssets::readCount(key), readsBefore + 1) << "the map is read and parsed once";
    ASSERT_EQ(childrenOf<CulledTiledComponent>(*world).size(), 1u);
    EXPECT_NE(childrenOf<CulledTiledComponent>(*world).front()->atlas(), nullptr);
    EXPECT_EQ(IsoHuntWorld::tileAtlasPacker().cachedCount(), 1);
    EXPECT_EQ(log.matching(QStringLiteral("[iso-hunt][prewarm] ✅ 맵 atlas+decor PREWARM 완료")).size(), 1);
    EXPECT_EQ(log.matching(QStringLiteral("[iso-hunt] Culled TMX 로드 성공")).size(), 1);
}

TEST(MapFailureTest, aMissingMapLeavesTheWorldRunningWithoutTiles) {
    world_test::useGeneratedAssets();
    // The root is swapped after the usual setup, so reads made from here on find no files.
    WorldAssets::setRoot(QStringLiteral("/nonexistent-virnak-assets"));
    base::LogCapture log;
    game2d::Game game;
    IsoHuntWorld* world = game.world().add(std::make_unique<IsoHuntWorld>());
    ASSERT_TRUE(pumpUntil(game, [&] { return world->isMounted(); }));
    EXPECT_TRUE(childrenOf<CulledTiledComponent>(*world).empty());
    EXPECT_EQ(log.matching(QStringLiteral("[iso-hunt] TMX load 실패 — 타일맵 없이 진행: ")).size(), 1);
    world_test::useGeneratedAssets();
}

TEST(WorldLoadTest, loadsThePlayerByGenderAndTheFallbackSheetsThenPublishesItsSheetKeys) {
    world_test::useGeneratedAssets();
    game2d::Game game;
    // The hooks append to this list as the world calls them, so one comparison checks both that
    // they ran and in which order.
    std::vector<QString> steps;
    IsoHuntWorldDeps deps;
    deps.gender = character::CharacterGender::female;
    deps.makePlayer = [&](ActorAnimationSet::Ptr sheet, const QString& word) {
        steps.push_back(QStringLiteral("player ") + word);
        return world_test::makeTestPlayer(std::move(sheet), word);
    };
    deps.attachCamera = [&steps](IsoHuntWorld& w) -> QCoro::Task<> {
        // Records whether the monster and player sheets were there when the camera was attached;
        // camera early would make the comparison below fail.
        steps.push_back(w.mobAnims.empty() || w.pcAnims.empty() ? QStringLiteral("camera early")
                                                                : QStringLiteral("camera"));
        co_return;
    };
    deps.startServerDriven = [&] { steps.push_back(QStringLiteral("server driven")); };
    IsoHuntWorld* world = game.world().add(std::make_unique<IsoHuntWorld>(std::move(deps)));
    ASSERT_TRUE(pumpUntil(game, [&] { return world->isMounted(); }));

    EXPECT_EQ(steps, (std::vector<QString>{"player female", "camera", "server driven"}));
    ASSERT_NE(world->playerOrNull(), nullptr);
    EXPECT_EQ(world->playerOrNull()->position(), QPointF(0, 0));
    EXPECT_EQ(world->playerSheet()->imageSource, QStringLiteral("pc/female/female.png"));
    ASSERT_EQ(world->mobAnims.size(), 1u);
    EXPECT_EQ(world->mobAnims.begin()->first, (MobAnimKey{ArchetypeKind::crusher, false}));
    // The fallback is the same object as the table's single entry, not a second copy of the sheet.
    EXPECT_EQ(world->_fallbackMobAnim, world->mobAnims.begin()->second);
    ASSERT_EQ(world->pcAnims.size(), 1u);
    EXPECT_EQ(world->pcAnims.begin()->first, 0);
    EXPECT_EQ(world->_fallbackPcAnim->imageSource, QStringLiteral("pc/male/male.png"));
    EXPECT_EQ(childrenOf<game2d::TimerComponent>(*world).size(), 2u) << "entity sync and the eviction pass";

    ASSERT_TRUE(IsoHuntWorld::liveSheetKeysHook());
    // The three sheets in use are published: the two fallbacks and the player's own.
    EXPECT_EQ(IsoHuntWorld::liveSheetKeysHook()(),
              (std::vector<QString>{"mob/crusher/crusher.png", "pc/male/male.png", "pc/female/female.png"}));
    world->removeFromParent();
    game.updateTree(1.0 / 60);
    EXPECT_FALSE(IsoHuntWorld::liveSheetKeysHook()) << "the lease no longer sees a removed world";
}

// A monster sheet released when its monsters left the view and asked for again when they come back:
// the pages decode and pack again, every frame draws the same pixels as before, and a set still held
// from before the release keeps drawing from its own copy of the pages.
TEST(SheetLoadTest, aReleasedSheetComesBackWithTheSamePixelsAndAnOldSetKeepsItsOwn) {
    world_test::useGeneratedAssets();
    game2d::Game game;
    // Loads one sheet and pumps until it arrives. The coroutine gets the name by value and writes
    // through a pointer to the local sheet, so the wait must finish before this returns.
    auto load = [&](const QString& name) {
        ActorAnimationSet::Ptr sheet;
        [](QString name, ActorAnimationSet::Ptr* out) -> QCoro::Task<> {
            *out = co_await ActorAnimationSet::loadActor(name);
        }(name, &sheet);
        EXPECT_TRUE(pumpUntil(game, [&] { return sheet != nullptr; }));
        return sheet;
    };
    const ActorAnimationSet::Ptr before = load(QStringLiteral("riot"));
    ASSERT_TRUE(before && !before->isPlaceholder());
    const QString source = *before->imageSource;
    ASSERT_GT(ActorAnimationSet::atlasPageBytesForKey(source), 0);
    // Drops the cached pages while before still holds its set, the situation of a monster drawn
    // during a release.
    ActorAnimationSet::clearAtlasPage(source);
    ASSERT_EQ(ActorAnimationSet::atlasPageBytesForKey(source), 0);

    const ActorAnimationSet::Ptr after = load(QStringLiteral("riot"));
    ASSERT_TRUE(after && !after->isPlaceholder());
    // A different set proves a real reload; the same one would make the pixel comparison trivial.
    EXPECT_NE(after, before);
    EXPECT_GT(ActorAnimationSet::atlasPageBytesForKey(source), 0);
    int frames = 0;
    for (std::size_t row = 0; row < before->animations.size(); ++row) {
        for (int d = 0; d < kDirectionCount; ++d) {
            const auto& was = before->animations[row][std::size_t(d)];
            const auto& now = after->animations[row][std::size_t(d)];
            ASSERT_EQ(bool(was), bool(now)) << "row " << row << " facing " << d;
            if (!was) continue;
            ASSERT_EQ(was->frames.size(), now->frames.size());
            for (std::size_t f = 0; f < was->frames.size(); ++f, ++frames) {
                const game2d::Sprite& a = was->frames[f].sprite;
                const game2d::Sprite& b = now->frames[f].sprite;
                ASSERT_FALSE(a.image().isNull());
                ASSERT_FALSE(b.image().isNull());
                // Compares what each frame cuts out of its page, not the rectangles, because the
                // second packing may put a frame elsewhere.
                ASSERT_EQ(a.image().copy(a.source().toRect()), b.image().copy(b.source().toRect()))
                    << "row " << row << " facing " << d << " frame " << f;
            }
        }
    }
    EXPECT_GT(frames, 100);
}

// Sheets loading together are decoded and packed again on the workers one task a sheet: the page cache
// only ever holds a sheet's packed pages, never its pages as decoded from their files.
TEST(SheetLoadTest, aCrowdOfSheetsLoadingTogetherPutsOnlyPackedPagesInTheCache) {
    world_test::useGeneratedAssets();
    // Starts from an empty page cache, because the check below treats a key outside these four
    // sheets as a failure.
    ActorAnimationSet::resetForTesting();
    game2d::Game game;
    const QStringList names{QStringLiteral("riot"), QStringLiteral("titan"), QStringLiteral("crusher"),
                            QStringLiteral("male")};
    // Sized before the loads start, since the coroutines keep pointers to its elements and growing
    // it would move them.
    std::vector<ActorAnimationSet::Ptr> sheets(std::size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        [](QString name, ActorAnimationSet::Ptr* out) -> QCoro::Task<> {
            *out = co_await ActorAnimationSet::loadActor(name);
        }(names[i], &sheets[std::size_t(i)]);
    // The size of each page as its file holds it.
    QHash<QString, QSize> decodedSizes;
    for (const QString& name : names) {
        const QString folder = ActorAnimationSet::atlasManifest().value(name) + QLatin1Char('/') + name + QLatin1Char('/');
        // A sheet may have a second page; a name with no such file decodes to a null image and is
        // left out.
        for (const QString& page : {name + QStringLiteral(".png"), name + QStringLiteral("2.png")}) {
            const QImage image = game2d::ImageCache::decodeFile(ActorAnimationSet::atlasPageImages().prefix() + folder + page);
            if (!image.isNull()) decodedSizes.insert(folder + page, image.size());
        }
    }
    ASSERT_GE(decodedSizes.size(), names.size());
    int pagesSeen = 0;
    // Run at each poll below and once at the end, so a decoded page found in the cache during
    // loading is caught, not just one left there. pagesSeen counts sightings, not distinct pages.
    const auto onlyPackedPages = [&] {
        for (const QString& key : ActorAnimationSet::atlasPageImages().keys()) {
            const auto image = ActorAnimationSet::atlasPageImages().fromCache(key);
            EXPECT_TRUE(image && decodedSizes.contains(key)) << key.toStdString();
            if (!image || !decodedSizes.contains(key)) continue;
            // A packed page has to hold fewer pixels than its file; the raw page itself would be
            // equal and fail. The widths are widened to 64 bits before multiplying.
            EXPECT_LT(qint64(image->width()) * image->height(),
                      qint64(decodedSizes[key].width()) * decodedSizes[key].height())
                << "page as decoded in the cache: " << key.toStdString();
            ++pagesSeen;
        }
    };
    EXPECT_TRUE(pumpUntil(game, [&] {
        onlyPackedPages();
        return std::all_of(sheets.begin(), sheets.end(), [](const auto& s) { return s != nullptr; });
    }));
    for (const auto& sheet : sheets) EXPECT_FALSE(sheet->isPlaceholder());
    onlyPackedPages();
    EXPECT_GE(pagesSeen, names.size());
    ActorAnimationSet::resetForTesting();
}

/// The pixels a frame's packed rectangle draws, unscaled.
QImage packedPixels(const game2d::Sprite& sprite) {
    // Sized to the frame's packed rectangle and cleared first, because a new QImage holds
    // undefined pixels that would spoil the comparison.
    QImage image(sprite.source().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    sprite.paintPacked(painter, QPointF());
    return image;
}

// A monster's sheet loads without its attack, hit and death rows: their lengths are known from the
// atlas at once, and each row is packed apart the first time it is wanted, from the pages it lies on
// only, drawing the pixels of the sheet's files. Their pages count with the sheet's and go with it.
TEST(SheetLoadTest, aMonsterSheetLoadsItsAttackHitAndDeathRowsWhenFirstWanted) {
    world_test::useGeneratedAssets();
    game2d::Game game;
    for (const QString& name : {QStringLiteral("riot"), QStringLiteral("titan")}) {  // one page, two pages
        SCOPED_TRACE(name.toStdString());
        ActorAnimationSet::Ptr sheet;
        [](QString name, ActorAnimationSet::Ptr* out) -> QCoro::Task<> {
            *out = co_await ActorAnimationSet::loadActor(name);
        }(name, &sheet);
        ASSERT_TRUE(world_test::pumpUntil(game, [&] { return sheet != nullptr; }));
        ASSERT_TRUE(sheet->deferredRows);
        const QString source = *sheet->imageSource;
        const qint64 everydayBytes = ActorAnimationSet::atlasPageBytesForKey(source);

        // The whole sheet straight from its files, for what each frame should draw and how large a page is.
        const QString folder = QStringLiteral("mob/") + name + QLatin1Char('/');
        const auto text =
            WorldAssets::read(QStringLiteral("assets/") + folder + name + QStringLiteral(".atlas"));
        ASSERT_TRUE(text);
        const atlas::AtlasResult parsed = atlas::parseAtlas(QString::fromUtf8(*text));
        ASSERT_TRUE(parsed);
        QHash<QString, QImage> files;
        for (const atlas::AtlasPage& page : parsed.atlas->pages)
            files.insert(page.imagePath,
                         game2d::ImageCache::decodeFile(ActorAnimationSet::atlasPageImages().prefix() +
                                                        folder + page.imagePath));
        // Built in one go from the files, with the attack, hit and death rows present, this set is
        // the reference for lengths, loops, placement and pixels.
        const ActorAnimationSet::Ptr whole =
            ActorAnimationSet::fromAtlas(QString::fromUtf8(*text), files, QStringLiteral("mob"), name);
        const auto onlyPackedPages = [&] {
            for (const QString& key : ActorAnimationSet::atlasPageImages().keys()) {
                const QImage page = *ActorAnimationSet::atlasPageImages().fromCache(key);
                // Maps a cache key back to its file: mob/riot/riot-attack.png loses the folder and
                // the row suffix and becomes riot.png.
                QString file = key.mid(folder.size());
                for (const char* row : {"-attack", "-hit", "-death"}) file.remove(QLatin1String(row));
                ASSERT_TRUE(files.contains(file)) << key.toStdString();
                EXPECT_LT(page.sizeInBytes(), files[file].sizeInBytes()) << key.toStdString();
            }
        };

        const std::array deferred{ActorState::attack, ActorState::hit, ActorState::death};
        for (ActorState state : deferred) {
            for (int d = 0; d < kDirectionCount; ++d) {
                ASSERT_TRUE(whole->animations[std::size_t(state)][std::size_t(d)]);
                // A row not loaded yet shows idle, but its real length is already reported, so
                // timing does not shift when the row arrives.
                EXPECT_EQ(sheet->getDir16(state, d), sheet->getDir16(ActorState::idle, d))
                    << "idle shows meanwhile";
                EXPECT_DOUBLE_EQ(sheet->durationDir16(state, d), whole->durationDir16(state, d));
            }
        }
        // Each row loads on its own, the first time it is wanted.
        EXPECT_TRUE(sheet->rowsReady(ActorState::walk));
        // Asking is what starts the load: this call returns false and sets it going, and later
        // calls turn true once it is done.
        EXPECT_FALSE(sheet->rowsReady(ActorState::attack)) << "the row starts loading";
        ASSERT_TRUE(world_test::pumpUntil(game, [&] { return sheet->rowsReady(ActorState::attack); }));
        EXPECT_EQ(sheet->getDir16(ActorState::hit, 0), sheet->getDir16(ActorState::idle, 0));
        const QStringList keys = ActorAnimationSet::atlasPageImages().keys();
        EXPECT_TRUE(keys.contains(folder + name + QStringLiteral("-attack.png")));
        // The two counts are added, so the sum reads false only if neither row has pages yet.
        EXPECT_FALSE(keys.filter(QStringLiteral("-hit")).size() +
                     keys.filter(QStringLiteral("-death")).size());
        // Both rows are asked for before either is waited for.
        const bool hitReady = sheet->rowsReady(ActorState::hit),
                   deathReady = sheet->rowsReady(ActorState::death);
        EXPECT_FALSE(hitReady || deathReady);
        // The && asks for the death row only once the hit row is ready, so on its own it would
        // load them one after the other; asking above for both lets the loads overlap.
        ASSERT_TRUE(world_test::pumpUntil(
            game, [&] { return sheet->rowsReady(ActorState::hit) && sheet->rowsReady(ActorState::death); }));
        onlyPackedPages();

        int frames = 0;
        for (ActorState state : deferred) {
            for (int d = 0; d < kDirectionCount; ++d) {
                const auto want = whole->animations[std::size_t(state)][std::size_t(d)];
                const auto got = sheet->getDir16(state, d);
                ASSERT_NE(got, sheet->getDir16(ActorState::idle, d));
                ASSERT_EQ(got->frames.size(), want->frames.size());
                EXPECT_EQ(got->loop, want->loop);
                EXPECT_DOUBLE_EQ(sheet->durationDir16(state, d), want->totalDuration());
                for (std::size_t f = 0; f < got->frames.size(); ++f, ++frames) {
                    const game2d::Sprite& a = got->frames[f].sprite;
                    const game2d::Sprite& b = want->frames[f].sprite;
                    // Same placement in a 128 x 128 box means the frame's offsets were kept; the
                    // pixels are compared separately, since the source rectangles may differ
                    // between the two sets.
                    ASSERT_EQ(a.placedIn(QRectF(0, 0, 128, 128)), b.placedIn(QRectF(0, 0, 128, 128)));
                    ASSERT_EQ(packedPixels(a), packedPixels(b))
                        << "row " << int(state) << " facing " << d << " frame " << f;
                }
            }
        }
        EXPECT_GT(frames, 100);
        EXPECT_GT(ActorAnimationSet::atlasPageBytesForKey(source), everydayBytes)
            << "the rows' pages count with the sheet";
        ActorAnimationSet::clearAtlasPage(source);
        EXPECT_EQ(ActorAnimationSet::atlasPageBytesForKey(source), 0);
        EXPECT_TRUE(ActorAnimationSet::atlasPageImages().keys().isEmpty());
    }
    // Leaves no cached sheets behind in the static state for later tests.
    ActorAnimationSet::resetForTesting();
}

}  // namespace
}  // namespace game
