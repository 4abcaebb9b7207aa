// The generated maps read by the map reader with their external tilesets, and a region of one drawn
// through the raster backend.
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSet>

#include "game2d/canvas.h"
#include "game2d/sprite_batch.h"
#include "generated_assets.h"
#include "tiled/tile_atlas_packer.h"
#include "tiled/tmx_reader.h"

namespace {

using generated::folderOf;
using generated::readAsset;

// The closing slash matters: file names are appended to this directly, and the suite cuts exactly
// this length off a key to get the map's name.
const QString kMapFolder = QStringLiteral("assets/render/map/");

/// A map key with every tileset of its folder offered as an external tileset.
tiled::MapResult loadMap(const QString& key) {
    // Sources are keyed by their path relative to the map's folder, so
    // "assets/render/map/ground.tsx" is offered as "ground.tsx". All tilesets of the folder are
    // offered, whether or not the map refers to them.
    tiled::TilesetSources sources;
    for (const QString& tsx : generated::manifestKeys(folderOf(key), QStringLiteral(".tsx")))
        sources.insert(tsx.mid(folderOf(key).size()), readAsset(tsx));
    return tiled::readMap(readAsset(key), sources);
}

// Looks at the given level alone, without entering groups, and returns the first match. The
// pointer leads into the vector passed in, so the map must outlive it.
const tiled::Layer* findLayer(const std::vector<tiled::Layer>& layers, const QString& name) {
    for (const tiled::Layer& layer : layers)
        if (layer.name == name) return &layer;
    return nullptr;
}

/// Every tile and object layer, groups entered.
void collectLayers(const std::vector<tiled::Layer>& layers, std::vector<const tiled::Layer*>& out) {
    // Depth first, so the layers come out in the order they are listed, which the render test
    // relies on for drawing. Groups themselves are left out, and the pointers stay valid as long
    // as the map does.
    for (const tiled::Layer& layer : layers) {
        if (layer.kind == tiled::Layer::Kind::Group)
            collectLayers(layer.layers, out);
        else
            out.push_back(&layer);
    }
}

/// Why a tile id does not name a tile of the map; empty when it does.
std::string unresolved(const tiled::TiledMap& map, std::uint32_t gid) {
    // The checks run from the tileset to the tile to its image, and the first miss is returned as
    // text. Comparing that text with "" makes a failing test print the reason.
    const tiled::Tileset* tileset = map.tilesetFor(gid);
    if (!tileset) return "no tileset for " + std::to_string(gid);
    // Flip flags share the number with the id and must come off before the subtraction. With a
    // first id of 101, tile id 105 is local tile 4.
    const int local = int(tiled::gid::tileId(gid)) - tileset->firstGid;
    if (!tileset->hasTile(local))
        return tileset->name.toStdString() + " has no tile " + std::to_string(local);
    if (!tileset->imageFor(local))
        return tileset->name.toStdString() + " has no image for " + std::to_string(local);
    return {};
}

class GeneratedMaps : public ::testing::TestWithParam<QString> {};

TEST_P(GeneratedMaps, loadWithTheirExternalTilesetsAndEveryIdResolves) {
    const auto result = loadMap(GetParam());
    ASSERT_TRUE(result) << result.error.toStdString();
    const tiled::TiledMap& map = *result.map;
    EXPECT_EQ(map.orientation, tiled::Orientation::Isometric);
    EXPECT_EQ(map.tileSize, QSize(64, 32));
    // Tied to the present maps: one that uses another number of tilesets fails here.
    ASSERT_EQ(map.tilesets.size(), 3U);
    for (const tiled::Tileset& tileset : map.tilesets) {
        EXPECT_TRUE(tileset.source.endsWith(QLatin1String(".tsx"))) << tileset.name.toStdString();
        EXPECT_GT(tileset.tileCount, 0) << tileset.name.toStdString();
    }

    const tiled::Layer* blockers = findLayer(map.layers, QStringLiteral("Blockers"));
    ASSERT_NE(blockers, nullptr);
    ASSERT_EQ(blockers->kind, tiled::Layer::Kind::Group);
    ASSERT_FALSE(blockers->layers.empty());
    int blockerTiles = 0;
    // Direct children are enough, because each must be a tile layer and a nested group would fail
    // the check.
    for (const tiled::Layer& layer : blockers->layers) {
        EXPECT_EQ(layer.kind, tiled::Layer::Kind::Tile) << layer.name.toStdString();
        // Zero marks an empty cell, so this counts the cells that really block.
        for (std::uint32_t gid : layer.data) blockerTiles += gid != 0 ? 1 : 0;
    }
    EXPECT_GT(blockerTiles, 0);

    std::vector<const tiled::Layer*> layers;
    collectLayers(map.layers, layers);
    int objects = 0;
    for (const tiled::Layer* layer : layers) {
        if (layer->kind == tiled::Layer::Kind::Tile) {
            // One entry per cell. Each factor is widened before the multiplication, so the product
            // is not formed in int.
            ASSERT_EQ(layer->data.size(), std::size_t(map.width) * std::size_t(map.height));
            // Checks each distinct id once per layer, so a bad id used in a thousand cells gives
            // one failure. Ids are kept with their flags, so a flipped tile and its plain form
            // count as two.
            QSet<std::uint32_t> seen;
            for (std::uint32_t gid : layer->data) {
                if (gid == 0 || seen.contains(gid)) continue;
                seen.insert(gid);
                EXPECT_EQ(unresolved(map, gid), "") << layer->name.toStdString();
            }
        } else if (layer->kind == tiled::Layer::Kind::Object) {
            for (const tiled::MapObject& object : layer->objects) {
                ++objects;
                // Unlike empty cells, an object with id 0 is not skipped: every object in these
                // maps has to name a tile.
                EXPECT_EQ(unresolved(map, object.gid), "")
                    << layer->name.toStdString() << " object " << object.id;
            }
        }
    }
    // Without this, a map that lost its objects would pass, as the loop above would have nothing
    // to check.
    EXPECT_GT(objects, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryMap, GeneratedMaps,
                         ::testing::ValuesIn(generated::manifestKeys(kMapFolder, QStringLiteral(".tmx"))),
                         [](const auto& info) {
                             // "assets/render/map/virnak_map.tmx" loses the folder and then the
                             // four characters of ".tmx", which leaves "virnak_map" as the test's
                             // name.
                             QString name = info.param.mid(kMapFolder.size());
                             return name.chopped(4).toStdString();
                         });

TEST(GeneratedMapDecor, decorObjectsAreImageCollectionTilesSomeFlipped) {
    const auto result = loadMap(kMapFolder + QStringLiteral("virnak_map.tmx"));
    ASSERT_TRUE(result) << result.error.toStdString();
    const tiled::TiledMap& map = *result.map;
    const tiled::Layer* decor = findLayer(map.layers, QStringLiteral("Decor"));
    ASSERT_NE(decor, nullptr);
    ASSERT_EQ(decor->kind, tiled::Layer::Kind::Group);
    int flipped = 0;
    QHash<QString, QSize> images;  // tile image source -> size the tileset states
    for (const tiled::Layer& layer : decor->layers) {
        ASSERT_EQ(layer.kind, tiled::Layer::Kind::Object) << layer.name.toStdString();
        for (const tiled::MapObject& object : layer.objects) {
            // Nonzero when at least one flag is set. The comparison below then demands the
            // horizontal flag by itself, so a vertical flip, or both together, fails.
            if (object.gid & tiled::gid::kFlagMask) {
                ++flipped;
                EXPECT_EQ(object.gid & tiled::gid::kFlagMask, tiled::gid::kFlipHorizontal) << object.id;
                EXPECT_EQ(tiled::flipOf(object.gid), (tiled::TileFlip{0, true})) << object.id;
            }
            const tiled::Tileset* tileset = map.tilesetFor(object.gid);
            ASSERT_NE(tileset, nullptr) << object.id;
            ASSERT_FALSE(tileset->image.has_value()) << tileset->name.toStdString();  // an image collection
            const int local = int(tiled::gid::tileId(object.gid)) - tileset->firstGid;
            const tiled::Tile* tile = tileset->tile(local);
            ASSERT_TRUE(tile && tile->image) << object.id;
            // In an image collection each tile has its own picture, so its source rectangle starts
            // at the origin and spans the whole image.
            EXPECT_EQ(tileset->sourceRect(local), QRect(QPoint(0, 0), tile->image->size)) << object.id;
            // Many objects share a picture. Keying by source keeps one entry for each, so the loop
            // below decodes every file once.
            images.insert(tile->image->source, tile->image->size);
        }
    }
    EXPECT_GT(flipped, 0);
    // Each tile image is a file beside the tileset, of the size the tileset states.
    for (auto it = images.cbegin(); it != images.cend(); ++it) {
        // A missing or undecodable file gives a null image of size 0 x 0, which does not match the
        // stated size.
        const QImage image = QImage::fromData(readAsset(kMapFolder + it.key()));
        EXPECT_EQ(image.size(), it.value()) << it.key().toStdString();
    }
}

// The name is taken by value so that it lives in the coroutine's own frame; a reference could
// outlast the caller's string. An image that fails to load becomes an empty optional.
QCoro::Task<std::optional<QImage>> loadMapImage(QString source) {
    const QImage image = QImage::fromData(readAsset(kMapFolder + source));
    if (image.isNull()) co_return std::nullopt;
    co_return image;
}

TEST(GeneratedMapRender, aRegionOfTheMainMapDrawsThroughTheRasterBackend) {
    const auto result = loadMap(kMapFolder + QStringLiteral("virnak_map.tmx"));
    ASSERT_TRUE(result) << result.error.toStdString();
    const tiled::TiledMap& map = *result.map;
    tiled::TileAtlasPacker packer;
    // Blocks the test until the packing task is done. The tilesets packed are those of visible
    // tile layers, matching the layers the loop below draws.
    const auto atlas = QCoro::waitFor(packer.build(map, QStringLiteral("virnak_map.tmx"), loadMapImage,
                                                   tiled::tilesetsOfVisibleTileLayers(map)));
    ASSERT_TRUE(atlas && !atlas->image.isNull());

    // Six by six cells about the map's centre, every visible tile layer in order, isometric placement.
    constexpr int kCells = 6;
    // Serves as the first row and the first column: a map 100 cells wide gives 47, so cells 47 to
    // 52 are drawn.
    const int first = map.width / 2 - kCells / 2;
    const int halfW = map.tileSize.width() / 2;
    const int halfH = map.tileSize.height() / 2;
    game2d::SpriteBatch batch(atlas->image);
    std::vector<const tiled::Layer*> layers;
    collectLayers(map.layers, layers);
    for (const tiled::Layer* layer : layers) {
        if (layer->kind != tiled::Layer::Kind::Tile || !layer->visible) continue;
        for (int row = first; row < first + kCells; ++row) {
            for (int column = first; column < first + kCells; ++column) {
                const std::uint32_t gid = layer->gidAt(column, row);
                const tiled::Tileset* tileset = map.tilesetFor(gid);
                if (gid == 0 || !tileset) continue;
                const int local = int(tiled::gid::tileId(gid)) - tileset->firstGid;
                const auto offset = atlas->offsetOf(tileset->imageFor(local)->source);
                ASSERT_TRUE(offset.has_value()) << tileset->name.toStdString();
                // The source rectangle is relative to the tile's own image and has to be moved to
                // where that image sits in the atlas: (64, 0) with an offset of (100, 200) becomes
                // (164, 200).
                const QRect source = tileset->sourceRect(local).translated(*offset);
                // The second term shifts the diamond so that its leftmost cell starts at 0. With
                // 64 wide tiles, the cell in column 0 and row 5 gets -160 + 160 = 0, and the one
                // in column 5 and row 0 gets 320, ending at the frame's width of 384.
                const double x = (column - first - (row - first)) * halfW + (kCells - 1) * halfW;
                // Subtracting the height lines tiles up by their bottom edge. In the first cell a
                // 32 high tile has y = 0 and a 96 high one y = -64, and both end at 32.
                const double y =
                    (column - first + row - first) * halfH + map.tileSize.height() - source.height();
                batch.add(source, {1, 0, x, y});
            }
        }
    }
    ASSERT_FALSE(batch.isEmpty());

    QImage frame(kCells * map.tileSize.width(), (kCells + 1) * map.tileSize.height(),
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the counts below need untouched ones to be
    // transparent.
    frame.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read. The canvas is declared
        // after the painter it draws with, so it is destroyed first.
        QPainter painter(&frame);
        game2d::Canvas canvas(painter);
        ASSERT_FALSE(canvas.isGpu());
        canvas.drawBatch(batch);
    }
    // With 64 x 32 cells, each diamond covers 1024 pixels and 36 of them 36864. The bound below is
    // 384 * 224 / 3 = 28672, which leaves room for edge pixels that are not fully opaque.
    int opaque = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb pixel = frame.pixel(x, y);
            if (qAlpha(pixel) == 255) ++opaque;
            colours.insert(pixel);
        }
    }
    // The diamond of 36 ground cells covers half of its bounding box.
    EXPECT_GT(opaque, frame.width() * frame.height() / 3);
    // The transparent background counts as a colour, so one flat colour drawn over it would give
    // two and fail.
    EXPECT_GT(colours.size(), 2);
}

}  // namespace
