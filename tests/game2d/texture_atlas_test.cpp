// Actor atlas text: pages, regions, frame indices (duplicates included), extra lines, errors.
#include <gtest/gtest.h>

#include "atlas/texture_atlas.h"
#include "base/log.h"

namespace {

const char* kTwoPages =
    "virnak.actionScale.attack: 1.25\n"
    "\n"
    "male.png\n"
    "size: 256,128\n"
    "format: RGBA8888\n"
    "filter: Linear,Linear\n"
    "repeat: none\n"
    "walk_S\n"
    "  rotate: false\n"
    "  xy: 0, 0\n"
    "  size: 64, 64\n"
    "  orig: 128, 128\n"
    "  offset: 32, 10\n"
    "  index: 2\n"
    "walk_S\n"
    "  bounds: 64,0,64,64\n"
    "  index: 0\n"
    "walk_S\n"
    "  bounds: 128,0,64,64\n"
    "  index: 2\n"
    "  pivot: 0.5,0.85\n"
    "\r\n"
    "male2.png\r\n"
    "size: 64,64\r\n"
    "virnak.actionScale.walk: 0.9\r\n"
    "idle_E\r\n"
    "bounds: 0,0,32,48\r\n"
    "offsets: 1,2,40,50\r\n"
    "rotate: 90\r\n";

TEST(TextureAtlas, readsPagesRegionsAndTheirFields) {
    const auto result = atlas::parseAtlas(QString::fromUtf8(kTwoPages));
    ASSERT_TRUE(result) << result.error.toStdString();
    const auto& a = *result.atlas;
    ASSERT_EQ(a.pages.size(), 2u);
    EXPECT_EQ(a.pages[0].imagePath, "male.png");
    EXPECT_EQ(a.pages[0].size, QSize(256, 128));
    EXPECT_EQ(a.pages[1].imagePath, "male2.png");
    ASSERT_EQ(a.regions.size(), 4u);
    const auto& first = a.regions[0];
    EXPECT_EQ(first.bounds, QRect(0, 0, 64, 64));
    EXPECT_EQ(first.originalSize, QSize(128, 128));
    EXPECT_EQ(first.offset, QPoint(32, 10));
    EXPECT_EQ(first.index, 2);
    const auto& idle = a.regions[3];
    EXPECT_EQ(idle.page, 1);
    EXPECT_EQ(idle.bounds, QRect(0, 0, 32, 48));
    EXPECT_EQ(idle.offset, QPoint(1, 2));
    EXPECT_EQ(idle.originalSize, QSize(40, 50));
    EXPECT_EQ(idle.rotation, 90);
    // A region without orig keeps its own size as the frame size.
    EXPECT_EQ(a.regions[1].originalSize, QSize(64, 64));
}

TEST(TextureAtlas, keepsUnknownKeyValueLinesWhereverTheyStand) {
    const auto result = atlas::parseAtlas(QString::fromUtf8(kTwoPages));
    ASSERT_TRUE(result);
    EXPECT_EQ(result.atlas->extraValues("virnak.actionScale.attack"), QStringList{"1.25"});
    EXPECT_EQ(result.atlas->extraValues("virnak.actionScale.walk"), QStringList{"0.9"});
    EXPECT_EQ(result.atlas->extraValues("pivot"), QStringList{"0.5,0.85"});
}

TEST(TextureAtlas, duplicateFrameIndicesAreKeptByTheReaderAndDroppedBySelection) {
    const auto result = atlas::parseAtlas(QString::fromUtf8(kTwoPages));
    ASSERT_TRUE(result);
    const auto walk = result.atlas->findRegions("walk_S");
    ASSERT_EQ(walk.size(), 3u);
    EXPECT_EQ(walk[0]->index, 2);
    EXPECT_EQ(walk[1]->index, 0);
    const auto selection = atlas::selectFrames(walk);
    ASSERT_EQ(selection.frames.size(), 2u);
    EXPECT_EQ(selection.frames[0]->index, 0);
    EXPECT_EQ(selection.frames[1]->index, 2);
    // The first region of a repeated index wins.
    EXPECT_EQ(selection.frames[1]->bounds.x(), 0);
    EXPECT_EQ(selection.dropped, 1);
    // A single region is used as found.
    const auto idle = atlas::selectFrames(result.atlas->findRegions("idle_E"));
    EXPECT_EQ(idle.frames.size(), 1u);
    EXPECT_EQ(idle.dropped, 0);
}

struct BadAtlasCase {
    const char* name;
    const char* text;
    const char* error;
};

class MalformedAtlases : public ::testing::TestWithParam<BadAtlasCase> {};

TEST_P(MalformedAtlases, giveAnErrorWithTheLineAndALogLine) {
    base::LogCapture log;
    const auto result = atlas::parseAtlas(QString::fromUtf8(GetParam().text));
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.error.startsWith(GetParam().error)) << result.error.toStdString();
    EXPECT_EQ(log.matching("[atlas]").size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedAtlases,
    ::testing::Values(BadAtlasCase{"bad_xy", "p.png\nr\nxy: 1\n", "line 3"},
                      BadAtlasCase{"bad_index", "p.png\nr\nindex: two\n", "line 3"},
                      BadAtlasCase{"bad_bounds", "p.png\nr\nbounds: 1,2,3\n", "line 3"},
                      BadAtlasCase{"negative_size", "p.png\nr\nsize: -4,4\n", "line 3"},
                      BadAtlasCase{"bad_page_size", "p.png\nsize: a,b\n", "line 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextureAtlas, emptyTextIsAnEmptyAtlas) {
    const auto result = atlas::parseAtlas(QString());
    ASSERT_TRUE(result);
    EXPECT_TRUE(result.atlas->pages.empty());
}

}  // namespace
