// Actor atlas text: pages, regions, frame indices (duplicates included), extra lines, errors.
#include <gtest/gtest.h>

#include "atlas/texture_atlas.h"
#include "base/log.h"

namespace {

// Mixes the two spellings of a region's fields: separate xy, size, orig and offset lines, or the
// joined bounds and offsets. The second page has CRLF line ends and unindented fields. The tests
// address regions by their position here (walk_S three times, then idle_E), so a region inserted
// earlier shifts their expectations.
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
    // The page is an index into pages: idle_E stands after the blank line and male2.png, so it
    // gets 1.
    EXPECT_EQ(idle.page, 1);
    EXPECT_EQ(idle.bounds, QRect(0, 0, 32, 48));
    EXPECT_EQ(idle.offset, QPoint(1, 2));
    EXPECT_EQ(idle.originalSize, QSize(40, 50));
    EXPECT_EQ(idle.rotation, 90);
    // A region without orig keeps its own size as the frame size.
    EXPECT_EQ(a.regions[1].originalSize, QSize(64, 64));
}

// The three keys stand before the first page, among the second page's fields and inside a region,
// yet all are looked up on the atlas as a whole. The values are compared exactly, so the carriage
// return after 0.9 must be cut off.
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
    // Regions come back in the order of the text, so the indices read 2, 0, 2; selectFrames is
    // what puts them in index order.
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
    // Three regions with two distinct indices leave one out: the one at x 128, because the region
    // at x 0 already took index 2.
    EXPECT_EQ(selection.dropped, 1);
    // A single region is used as found.
    const auto idle = atlas::selectFrames(result.atlas->findRegions("idle_E"));
    EXPECT_EQ(idle.frames.size(), 1u);
    EXPECT_EQ(idle.dropped, 0);
}

struct BadAtlasCase {
    const char* name;
    const char* text;
    // Compared with the start of the message only, so the wording after the line number may change
    // freely.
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
                      BadAtlasCase{"bad_page_size", "p.png\nsize: a,b\n", "line 2"},
                      // Numbers whose rectangles, or placements in the frame, would not fit in an int.
                      BadAtlasCase{"bounds_past_int", "p.png\nr\nbounds: 2147483647,0,3,4\n", "line 3"},
                      BadAtlasCase{"xy_then_size_past_int", "p.png\nr\nxy: 2147483000,0\nsize: 900,4\n", "line 3"},
                      BadAtlasCase{"huge_size", "p.png\nr\nsize: 65536,4\n", "line 3"},
                      BadAtlasCase{"huge_offset", "p.png\nr\noffset: 0,-2147483647\n", "line 3"},
                      BadAtlasCase{"huge_orig", "p.png\nr\nxy: 0,0\nsize: 4,4\norig: 4,2147483647\n", "line 5"},
                      BadAtlasCase{"huge_offsets", "p.png\nr\noffsets: 0,0,99999,4\n", "line 3"},
                      BadAtlasCase{"huge_page_size", "p.png\nsize: 70000,4\n", "line 2"},
                      // Page paths that leave the atlas's folder.
                      BadAtlasCase{"parent_page", "../other/p.png\nr\nxy: 0,0\n", "line 1"},
                      BadAtlasCase{"inner_parent_page", "sub/../../p.png\n", "line 1"},
                      BadAtlasCase{"backslash_parent_page", "sub\\..\\..\\p.png\n", "line 1"},
                      BadAtlasCase{"absolute_page", "/etc/p.png\n", "line 1"},
                      BadAtlasCase{"second_page_absolute", "p.png\n\n\\\\host\\p.png\n", "line 3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextureAtlas, numbersUpToTheBoundAndPagesInSubfoldersRead) {
    // The two dots in p..1.png are part of a file name, not a step to the parent folder, so the
    // path is accepted.
    const auto result = atlas::parseAtlas(QStringLiteral(
        "sheets/p..1.png\nsize: 65535,65535\nr\nbounds: 65535,65535,65535,65535\noffsets: -65535,-65535,65535,0\n"));
    ASSERT_TRUE(result) << result.error.toStdString();
    EXPECT_EQ(result.atlas->pages[0].imagePath, QStringLiteral("sheets/p..1.png"));
    const atlas::AtlasRegion& r = result.atlas->regions[0];
    // QRect::right() is x + width - 1, here 131069. The placement checked below has its y counted
    // from the frame's bottom: frame height 65535, minus offset -65535, minus region height 65535,
    // gives a top of 65535.
    EXPECT_EQ(r.bounds.right(), 65535 + 65535 - 1);
    // The frame's own height (0) is no size: the region's is taken.
    EXPECT_EQ(r.placementInFrame(), QRect(-65535, 65535, 65535, 65535));
}

TEST(TextureAtlas, emptyTextIsAnEmptyAtlas) {
    const auto result = atlas::parseAtlas(QString());
    // Nothing to read is a success with an atlas present, which the next line relies on.
    ASSERT_TRUE(result);
    EXPECT_TRUE(result.atlas->pages.empty());
}

}  // namespace
