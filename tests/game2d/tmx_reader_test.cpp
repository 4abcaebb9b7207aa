// Map reader: orientations, tilesets (embedded, external, image collections), layer kinds and
// groups, the three data encodings, flip flags, errors, the worker thread and the atlas packer.
#include "tiled/tmx_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QCoroTask>

#include "base/log.h"
#include "base/shared_result.h"
#include "tiled/tile_atlas_packer.h"

namespace {

using tiled::readMap;

// Wraps the body in a map element. The default header is an isometric map of 2 by 2 cells; a
// caller that passes attrs replaces all of it except the version, so it must give the size and
// orientation it needs itself.
QByteArray mapXml(const QByteArray& body, const QByteArray& attrs = "orientation=\"isometric\" width=\"2\" height=\"2\" tilewidth=\"64\" tileheight=\"32\"") {
    return "<?xml version=\"1.0\"?><map version=\"1.10\" " + attrs + ">" + body + "</map>";
}

// Lowest byte first, as base64 tile data stores its ids: 0x80000002 becomes 02 00 00 80. Shifting
// keeps the result the same whatever the byte order of the machine.
QByteArray le32(const std::vector<std::uint32_t>& ids) {
    QByteArray out;
    for (auto v : ids)
        for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xff));
    return out;
}

QByteArray zlibCompress(const QByteArray& raw) {
    // compressBound gives the worst-case size for the buffer; compress then overwrites size with
    // the length really written. Without the resize afterwards, uninitialised bytes would follow
    // the stream into the base64 text.
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()));
    out.resize(qsizetype(size));
    return out;
}

// Covers ids 1 to 4 in two columns and two rows. Tests that add a second tileset start it at
// firstgid 5 so that the ranges do not overlap.
const QByteArray kTileset =
    "<tileset firstgid=\"1\" name=\"ground\" tilewidth=\"64\" tileheight=\"32\" tilecount=\"4\" columns=\"2\">"
    "<image source=\"ground.png\" width=\"128\" height=\"64\"/></tileset>";

struct EncodingCase {
    const char* name;
    // The whole data element, since its attributes choose the decoder.
    QByteArray data;
};

class TileDataEncodings : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(TileDataEncodings, allGiveTheSameIdsWithFlagsKept) {
    const auto result = readMap(mapXml(kTileset + "<layer id=\"1\" name=\"g\" width=\"2\" height=\"2\">" + GetParam().data + "</layer>"));
    ASSERT_TRUE(result) << result.error.toStdString();
    const auto& data = result.map->layers.at(0).data;
    // 2147483650 in the texts is 0x80000002: tile 2 with the horizontal flip flag in the top bit.
    // The reader has to leave that bit in the stored cell, as drawing needs it later.
    EXPECT_EQ(data.toVector(), (std::vector<std::uint32_t>{1, 0, 0x80000002u, 4}));
}

// The csv_blanks case fixes what the number reader tolerates: blanks around numbers, a leading
// plus, an empty field between two commas and a comma at the end. None of these counts as a cell,
// so the layer still has four. In the xml case a tile without a gid is an empty cell, 0.
INSTANTIATE_TEST_SUITE_P(
    Encodings, TileDataEncodings,
    ::testing::Values(
        EncodingCase{"csv", "<data encoding=\"csv\">\n1,0,\n2147483650,4\n</data>"},
        EncodingCase{"csv_blanks", "<data encoding=\"csv\">\r\n 1 ,\t0,,\n+2147483650 ,4,\r\n</data>"},
        EncodingCase{"xml", "<data><tile gid=\"1\"/><tile/><tile gid=\"2147483650\"/><tile gid=\"4\"/></data>"},
        EncodingCase{"base64", "<data encoding=\"base64\">" + le32({1, 0, 0x80000002u, 4}).toBase64() + "</data>"},
        EncodingCase{"zlib", "<data encoding=\"base64\" compression=\"zlib\">" +
                                 zlibCompress(le32({1, 0, 0x80000002u, 4})).toBase64() + "</data>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TmxReader, readsTheMapHeaderAndOrientation) {
    const auto result = readMap(mapXml(kTileset));
    ASSERT_TRUE(result);
    EXPECT_EQ(result.map->orientation, tiled::Orientation::Isometric);
    EXPECT_EQ(result.map->width, 2);
    EXPECT_EQ(result.map->tileSize, QSize(64, 32));
    EXPECT_EQ(tiled::orientationName(tiled::Orientation::Unknown), "(null)");
    // These attributes replace the default header, so the isometric value cannot leak into this
    // map.
    const auto ortho = readMap(mapXml("", "orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\""));
    EXPECT_EQ(ortho.map->orientation, tiled::Orientation::Orthogonal);
}

TEST(TmxReader, aMapWithNoTilesetReadsAndLooksUpNothing) {
    const auto result = readMap(mapXml("<layer id=\"1\" name=\"g\" width=\"2\" height=\"2\"><data encoding=\"csv\">0,0,0,5</data></layer>"));
    ASSERT_TRUE(result) << result.error.toStdString();
    EXPECT_TRUE(result.map->tilesets.empty());
    // The layer does hold id 5, and the map still reads. An id that belongs to no tileset shows
    // only at lookup, as a null pointer that callers must check.
    EXPECT_EQ(result.map->tilesetFor(5), nullptr);
    EXPECT_TRUE(tiled::tilesetsOfVisibleTileLayers(*result.map).empty());
}

TEST(TmxReader, externalTilesetsComeFromTheGivenTexts) {
    const QByteArray tsx = "<tileset name=\"trees\" tilewidth=\"64\" tileheight=\"128\" tilecount=\"2\" columns=\"0\">"
                           "<tileoffset x=\"0\" y=\"16\"/>"
                           "<tile id=\"0\"><image source=\"tree_a.png\" width=\"64\" height=\"128\"/></tile>"
                           "<tile id=\"5\"><image source=\"tree_b.png\" width=\"96\" height=\"160\"/></tile></tileset>";
    // The key of the given text has to match the source attribute as the map writes it. The
    // firstgid stands in the map and not in the tileset text, because the same tileset may start
    // at another id in another map.
    const auto result = readMap(mapXml(kTileset + "<tileset firstgid=\"5\" source=\"trees.tsx\"/>"), {{"trees.tsx", tsx}});
    ASSERT_TRUE(result) << result.error.toStdString();
    // Id 10 minus firstgid 5 is local tile 5. That is past the tilecount of 2, so the lookup must
    // not treat the count as the end of the id range.
    const auto* ts = result.map->tilesetFor(10);
    ASSERT_NE(ts, nullptr);
    EXPECT_EQ(ts->name, "trees");
    EXPECT_EQ(ts->firstGid, 5);
    EXPECT_EQ(ts->tileOffset, QPoint(0, 16));
    // Image-collection tiles: their own image and its whole rectangle; ids need not be contiguous.
    ASSERT_NE(ts->imageFor(5), nullptr);
    EXPECT_EQ(ts->imageFor(5)->source, "tree_b.png");
    EXPECT_EQ(ts->sourceRect(5), QRect(0, 0, 96, 160));
    // Local id 3 lies between the two listed tiles but has no tile element of its own.
    EXPECT_EQ(ts->tile(3), nullptr);
    EXPECT_EQ(result.map->tilesetFor(4)->name, "ground");
    // With two columns, local tile 3 is column 1 of row 1: x is 1 * 64 and y is 1 * 32.
    EXPECT_EQ(result.map->tilesets[0].sourceRect(3), QRect(64, 32, 64, 32));
}

TEST(TmxReader, aMissingExternalTilesetIsAnErrorWithALogLine) {
    base::LogCapture log;
    const auto result = readMap(mapXml("<tileset firstgid=\"1\" source=\"gone.tsx\"/>"));
    EXPECT_FALSE(result);
    // The message has to name the tileset, so that whoever supplies the texts can tell which one
    // is absent.
    EXPECT_TRUE(result.error.contains("gone.tsx"));
    EXPECT_EQ(log.matching("[tiled]").size(), 1);
}

TEST(TmxReader, groupsObjectsAndImageLayersKeepTheirStructure) {
    const auto result = readMap(mapXml(
        kTileset +
        "<group id=\"9\" name=\"decor\" visible=\"0\"><objectgroup id=\"2\" name=\"trees\">"
        "<object id=\"7\" gid=\"2147483651\" x=\"32\" y=\"64.5\" width=\"64\" height=\"128\"/>"
        "<object id=\"8\" x=\"1\" y=\"2\" visible=\"0\"/></objectgroup></group>"
        "<imagelayer id=\"3\" name=\"sky\"><image source=\"sky.png\"/></imagelayer>"));
    ASSERT_TRUE(result) << result.error.toStdString();
    const auto& group = result.map->layers.at(0);
    EXPECT_EQ(group.kind, tiled::Layer::Kind::Group);
    EXPECT_FALSE(group.visible);
    // Children stay inside their group instead of being flattened into the map's list, which is
    // why the image layer further down is at index 1 of the map.
    const auto& objects = group.layers.at(0).objects;
    ASSERT_EQ(objects.size(), 2u);
    // 2147483651 is 0x80000003: the flip bit is kept in the object's gid, and gid::tileId strips
    // it to give tile 3.
    EXPECT_EQ(objects[0].gid, 0x80000003u);
    EXPECT_EQ(tiled::gid::tileId(objects[0].gid), 3u);
    EXPECT_EQ(objects[0].position, QPointF(32, 64.5));
    EXPECT_FALSE(objects[1].visible);
    EXPECT_EQ(result.map->layers.at(1).image->source, "sky.png");
}

TEST(TmxReader, onlyVisibleTileLayersCountTowardsTheTilesetsToPack) {
    const QByteArray second = "<tileset firstgid=\"5\" name=\"b\" tilewidth=\"64\" tileheight=\"32\" tilecount=\"4\" columns=\"2\">"
                              "<image source=\"b.png\" width=\"128\" height=\"64\"/></tileset>";
    const auto result = readMap(mapXml(
        kTileset + second +
        "<layer id=\"1\" name=\"hidden\" width=\"2\" height=\"2\" visible=\"0\"><data encoding=\"csv\">1,1,1,1</data></layer>"
        "<group id=\"2\" name=\"g\"><layer id=\"3\" name=\"in group\" width=\"2\" height=\"2\"><data encoding=\"csv\">0,0,0,2147483654</data></layer></group>"));
    ASSERT_TRUE(result);
    // The set holds indices into the map's tilesets, not ids. 2147483654 is tile 6 with a flip
    // bit; without the bit it falls in the tileset starting at 5, index 1. The zeros name no
    // tileset, and the ones that would add index 0 sit in a hidden layer.
    EXPECT_EQ(tiled::tilesetsOfVisibleTileLayers(*result.map), (std::set<int>{1}));
}

struct FlipCase {
    std::uint32_t flags;
    // Number of clockwise quarter turns, then whether the tile is mirrored left to right first.
    tiled::TileFlip expected;
};

class FlipFlags : public ::testing::TestWithParam<FlipCase> {};

// Eight flag combinations reduce to four turns with or without a mirror. A vertical flip, for
// example, is a mirror followed by two quarter turns, and a diagonal flip is a mirror followed by
// three. Tile id 7 is mixed in to show that the id bits do not affect the flip and the flag bits
// do not affect the id.
TEST_P(FlipFlags, reduceToAMirrorThenQuarterTurns) {
    EXPECT_EQ(tiled::flipOf(GetParam().flags | 7u), GetParam().expected);
    EXPECT_EQ(tiled::gid::tileId(GetParam().flags | 7u), 7u);
}

using namespace tiled::gid;
INSTANTIATE_TEST_SUITE_P(
    AllEight, FlipFlags,
    ::testing::Values(FlipCase{0, {0, false}}, FlipCase{kFlipHorizontal, {0, true}}, FlipCase{kFlipVertical, {2, true}},
                      FlipCase{kFlipHorizontal | kFlipVertical, {2, false}}, FlipCase{kFlipDiagonal, {3, true}},
                      FlipCase{kFlipDiagonal | kFlipHorizontal, {1, false}},
                      FlipCase{kFlipDiagonal | kFlipVertical, {3, false}},
                      FlipCase{kFlipDiagonal | kFlipHorizontal | kFlipVertical, {1, true}}),
    [](const auto& info) {
        // Builds a distinct test name from the flags that are set: 0 gives plain "flags", and
        // diagonal with vertical gives "flags_diagonal_vertical".
        const std::uint32_t f = info.param.flags;
        std::string name = "flags";
        if (f & kFlipDiagonal) name += "_diagonal";
        if (f & kFlipHorizontal) name += "_horizontal";
        if (f & kFlipVertical) name += "_vertical";
        return name;
    });

struct BadMapCase {
    const char* name;
    QByteArray xml;
};

class MalformedMaps : public ::testing::TestWithParam<BadMapCase> {};

TEST_P(MalformedMaps, giveAnErrorValueAndALogLine) {
    base::LogCapture log;
    const auto result = readMap(GetParam().xml);
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.error.isEmpty());
    // Exactly one line for a refused map, however deep inside the text the fault was found; a
    // second report from an inner step would fail here.
    EXPECT_EQ(log.matching("[tiled] map not readable").size(), 1);
}

// Several cases would slip past a simple count of cells. In csv_two_in_one, splitting at commas
// gives the expected four fields, but one of them is "2 3". AQAAAA== decodes to four bytes, a
// single id where 2 by 2 cells need sixteen bytes. 4294967296 is 2^32, one more than an id can
// hold. The huge cases have no data element at all, so the size alone must be refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedMaps,
    ::testing::Values(
        BadMapCase{"not_xml", "<map"}, BadMapCase{"no_map", "<tileset/>"},
        BadMapCase{"short_csv", mapXml("<layer width=\"2\" height=\"2\"><data encoding=\"csv\">1,2,3</data></layer>")},
        BadMapCase{"long_csv", mapXml("<layer width=\"2\" height=\"2\"><data encoding=\"csv\">1,2,3,4,5</data></layer>")},
        BadMapCase{"bad_number", mapXml("<layer width=\"2\" height=\"2\"><data encoding=\"csv\">1,x,3,4</data></layer>")},
        BadMapCase{"csv_over_32_bits", mapXml("<layer width=\"2\" height=\"2\"><data encoding=\"csv\">1,4294967296,3,4</data></layer>")},
        BadMapCase{"csv_negative", mapXml("<layer width=\"2\" height=\"2\"><data encoding=\"csv\">1,-2,3,4</data></layer>")},
        BadMapCase{"csv_two_in_one", mapXml("<layer width=\"2\" height=\"2\"><data encoding=\"csv\">1,2 3,4,5</data></layer>")},
        BadMapCase{"csv_number_then_text", mapXml("<layer width=\"2\" height=\"2\"><data encoding=\"csv\">1,2x,3,4</data></layer>")},
        BadMapCase{"bad_base64", mapXml("<layer width=\"2\" height=\"2\"><data encoding=\"base64\">@@@@</data></layer>")},
        BadMapCase{"short_base64", mapXml("<layer width=\"2\" height=\"2\"><data encoding=\"base64\">AQAAAA==</data></layer>")},
        BadMapCase{"bad_zlib", mapXml("<layer width=\"2\" height=\"2\"><data encoding=\"base64\" compression=\"zlib\">AQAAAA==</data></layer>")},
        BadMapCase{"zstd", mapXml("<layer width=\"2\" height=\"2\"><data encoding=\"base64\" compression=\"zstd\">AQAAAA==</data></layer>")},
        BadMapCase{"huge", mapXml("<layer width=\"100000\" height=\"100000\"/>")},
        // Eight layers each within the limit ask for 2 GB together; nested in a group too.
        BadMapCase{"huge_together", mapXml(QByteArray("<layer width=\"8192\" height=\"8192\"/>").repeated(8))},
        BadMapCase{"huge_in_groups", mapXml("<layer width=\"8192\" height=\"8192\"/><group>" +
                                            QByteArray("<layer width=\"8192\" height=\"8192\"/>").repeated(7) +
                                            "</group>")},
        BadMapCase{"negative", mapXml("<layer width=\"-2\" height=\"2\"/>")},
        BadMapCase{"bad_width", mapXml("", "width=\"wide\" height=\"2\"")},
        BadMapCase{"zero_firstgid", mapXml("<tileset firstgid=\"0\" name=\"x\" tilewidth=\"1\" tileheight=\"1\"/>")},
        BadMapCase{"chunks", mapXml("<layer width=\"2\" height=\"2\"><data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"2\" height=\"2\">1,1,1,1</chunk></data></layer>")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TmxReader, parsesOnAWorkerAndHandsTheMapBack) {
    const QByteArray xml = mapXml(kTileset + "<layer id=\"1\" width=\"2\" height=\"2\"><data encoding=\"csv\">1,2,3,4</data></layer>");
    // waitFor runs an event loop until the task is done, which lets the worker's result come back
    // to this thread.
    const auto result = QCoro::waitFor(tiled::readMapInWorker(xml));
    ASSERT_TRUE(result);
    EXPECT_EQ(result.map->layers.at(0).data.size(), 4u);
}

// One opaque colour throughout, so any single pixel is enough to recognise the image after
// packing.
QImage solid(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    return img;
}

TEST(TileAtlasPacker, packsEachImageOnceWithoutOverlapAndKeepsThePixels) {
    QHash<QString, QImage> images{{"a.png", solid(100, 40, Qt::red)},
                                  {"b.png", solid(30, 70, Qt::green)},
                                  {"c.png", solid(200, 10, Qt::blue)}};
    const auto atlas = tiled::TileAtlasPacker::pack(images);
    ASSERT_EQ(atlas.offsets.size(), 3);
    std::vector<QRect> placed;
    for (auto it = images.constBegin(); it != images.constEnd(); ++it) {
        // The atlas offset with the source image's own size is the rectangle it should occupy.
        // Comparing it with those placed before covers each pair once, whatever order the hash is
        // walked in.
        const QRect r(atlas.offsets[it.key()], it->size());
        EXPECT_TRUE(atlas.image.rect().contains(r)) << it.key().toStdString();
        for (const QRect& other : placed) EXPECT_FALSE(r.intersects(other));
        placed.push_back(r);
        // The centre is compared with the source's corner pixel, which works because each image
        // has a single colour. A wrong offset would show another image's colour or the background.
        EXPECT_EQ(atlas.image.pixel(r.center()), it->pixel(0, 0));
    }
}

TEST(TileAtlasPacker, buildsFromTheChosenTilesetsSkipsMissingImagesAndCaches) {
    const QByteArray second = "<tileset firstgid=\"5\" name=\"b\" tilewidth=\"64\" tileheight=\"32\" tilecount=\"4\" columns=\"2\">"
                              "<image source=\"missing.png\" width=\"128\" height=\"64\"/></tileset>";
    const auto result = readMap(mapXml(kTileset + second));
    ASSERT_TRUE(result);
    int loads = 0;
    // Counts every request, including the one for the missing image, for which it answers with
    // nullopt rather than an error.
    tiled::ImageLoader loader = [&loads](const QString& source) -> QCoro::Task<std::optional<QImage>> {
        ++loads;
        if (source == "ground.png") co_return solid(128, 64, Qt::red);
        co_return std::nullopt;
    };
    tiled::TileAtlasPacker packer;
    base::LogCapture log;
    auto atlas = QCoro::waitFor(packer.build(*result.map, "m.tmx", loader, std::set<int>{0, 1}));
    EXPECT_TRUE(atlas->offsetOf("ground.png").has_value());
    EXPECT_FALSE(atlas->offsetOf("missing.png").has_value());
    // A missing image is left out with one log line, and the rest of the atlas is still built.
    EXPECT_EQ(log.matching("missing.png").size(), 1);
    auto again = QCoro::waitFor(packer.build(*result.map, "m.tmx", loader, std::set<int>{0, 1}));
    // The same object, not an equal copy: the second build is answered from the cache.
    EXPECT_EQ(again.get(), atlas.get());
    // One request for each of the two images, both from the first build. The repeated build does
    // not ask again, not even for the image that was missing.
    EXPECT_EQ(loads, 2);
    // Four bytes for each pixel of the packed image.
    EXPECT_EQ(packer.cachedBytes(), qint64(atlas->image.width()) * atlas->image.height() * 4);
    // Same map path but another choice of tilesets, so the cached atlas must not be returned. With
    // nothing chosen the atlas has a null image.
    auto nothing = QCoro::waitFor(packer.build(*result.map, "m.tmx", loader, std::set<int>{}));
    EXPECT_TRUE(nothing->image.isNull());
}

// Images load only once the test opens the gate, so that builds overlap.
struct GatedImages {
    // Each load waits on this result; completing it releases them all, and loads started later
    // pass straight through.
    std::shared_ptr<base::SharedResult<bool>> gate = std::make_shared<base::SharedResult<bool>>();
    // Raised before the wait, so it counts loads that have started, not those that have finished.
    int loads = 0;
    // The returned loader captures this object, so it has to outlive the loads that are started
    // through it.
    tiled::ImageLoader loader() {
        return [this](const QString&) -> QCoro::Task<std::optional<QImage>> {
            ++loads;
            // A lambda's captures are not copied into its coroutine's frame. Holding the gate in a
            // local before suspending keeps it alive, and nothing after the wait reaches back
            // through the capture.
            std::shared_ptr<base::SharedResult<bool>> open = gate;
            co_await *open;
            co_return solid(128, 64, Qt::red);
        };
    }
};

TEST(TileAtlasPacker, overlappingBuildsOfOneAtlasShareOnePacking) {
    const auto result = readMap(mapXml(kTileset));
    ASSERT_TRUE(result);
    GatedImages images;
    tiled::TileAtlasPacker packer;
    // Tasks start running when they are called, so the first build is already waiting at the gate
    // when the second begins.
    auto first = packer.build(*result.map, "m.tmx", images.loader(), std::set<int>{0});
    auto second = packer.build(*result.map, "m.tmx", images.loader(), std::set<int>{0});
    // Opened only after both calls; otherwise the first build could finish early and the second
    // would merely test the cache.
    images.gate->complete(true);
    const auto a = QCoro::waitFor(std::move(first));
    const auto b = QCoro::waitFor(std::move(second));
    EXPECT_EQ(images.loads, 1) << "the second build waits for the first instead of loading again";
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(packer.cachedCount(), 1);
}

TEST(TileAtlasPacker, startsEveryImageOfABuildBeforeWaitingForAny) {
    const QByteArray second = "<tileset firstgid=\"5\" name=\"b\" tilewidth=\"64\" tileheight=\"32\" tilecount=\"4\" columns=\"2\">"
                              "<image source=\"other.png\" width=\"128\" height=\"64\"/></tileset>";
    const auto result = readMap(mapXml(kTileset + second));
    ASSERT_TRUE(result);
    GatedImages images;
    tiled::TileAtlasPacker packer;
    auto build = packer.build(*result.map, "m.tmx", images.loader(), std::set<int>{0, 1});
    // Checked while the gate is still shut. A packer that awaited its images one after another
    // would have started only one by now.
    EXPECT_EQ(images.loads, 2) << "both images are on their way while the first is still loading";
    images.gate->complete(true);
    const auto atlas = QCoro::waitFor(std::move(build));
    EXPECT_TRUE(atlas->offsetOf("ground.png").has_value());
    EXPECT_TRUE(atlas->offsetOf("other.png").has_value());
}

TEST(TileAtlasPacker, aBuildUnderWayWhenTheCacheIsClearedIsNeitherJoinedNorCached) {
    const auto result = readMap(mapXml(kTileset));
    ASSERT_TRUE(result);
    GatedImages images;
    tiled::TileAtlasPacker packer;
    auto dropped = packer.build(*result.map, "m.tmx", images.loader(), std::set<int>{0});
    // The first build is suspended at the gate here, so the clear has to cut it off from later
    // callers as well as empty the cache.
    packer.clearCache();
    auto fresh = packer.build(*result.map, "m.tmx", images.loader(), std::set<int>{0});
    // One load for each build of the single image; joining the dropped build would leave the count
    // at 1.
    EXPECT_EQ(images.loads, 2) << "a build after the clear packs anew";
    images.gate->complete(true);
    const auto stale = QCoro::waitFor(std::move(dropped));
    const auto kept = QCoro::waitFor(std::move(fresh));
    EXPECT_TRUE(stale->offsetOf("ground.png").has_value())
        << "the dropped build still hands its caller the atlas";
    EXPECT_NE(kept.get(), stale.get());
    // Both builds have finished, yet only one atlas is held: the dropped build must not put its
    // result into the cache on completion.
    EXPECT_EQ(packer.cachedCount(), 1);
    const auto again = QCoro::waitFor(packer.build(*result.map, "m.tmx", images.loader(), std::set<int>{0}));
    EXPECT_EQ(again.get(), kept.get()) << "only the build after the clear is cached";
}

}  // namespace
