// The generated actor and town-character atlases as the atlas reader sees them: the frames, pages and
// extra lines that the animation sets are built from.
#include <gtest/gtest.h>

#include <QImageReader>
#include <QRect>

#include "atlas/page_compaction.h"
#include "atlas/png_page_rows.h"
#include "atlas/texture_atlas.h"
#include "game2d/image_cache.h"
#include "generated_assets.h"

namespace {

using generated::folderOf;

// The sheet test joins each row below with each of these as "row_direction", for example
// "walk_SSE". The 6 rows and 16 directions make 96 region names that a sheet's atlas must hold, so
// a new entry in either list becomes a demand on every player and monster sheet.
const QStringList kDirections{"E", "ESE", "SE", "SSE", "S", "SSW", "SW", "WSW",
                              "W", "WNW", "NW", "NNW", "N", "NNE", "NE", "ENE"};
const QStringList kRows{"idle", "walk", "attack", "hit", "death", "run"};

// Takes the second part from the end, which is the folder and not the file:
// "assets/mob/husk/husk.atlas" gives "husk".
QString nameOf(const QString& key) {
    return key.section(QLatin1Char('/'), -2, -2);
}

// A file that cannot be opened is read as empty bytes, so it reaches the parser as empty text. The
// tests assert the result before they use the atlas in it.
atlas::AtlasResult parseKey(const QString& key) {
    return atlas::parseAtlas(QString::fromUtf8(generated::readAsset(key)));
}

/// Every page is an image beside the atlas, of the size the atlas states, named after the sheet
/// (the first without a number, the next with one) so that the sheet's page keys find it.
void expectPagesOnDisk(const QString& key, const atlas::AtlasData& data) {
    const QString name = nameOf(key);
    // A fatal assertion leaves this helper but not the test that called it, which goes on with its
    // own checks.
    ASSERT_FALSE(data.pages.empty()) << key.toStdString();
    for (std::size_t i = 0; i < data.pages.size(); ++i) {
        const atlas::AtlasPage& page = data.pages[i];
        // For the sheet "husk" the first page is "husk.png" and the second, at i = 1, is
        // "husk2.png"; no page is numbered 1.
        const QString expected =
            i == 0 ? name + QStringLiteral(".png") : QStringLiteral("%1%2.png").arg(name).arg(i + 1);
        EXPECT_EQ(page.imagePath, expected) << key.toStdString();
        // The reader takes the size from the file's header without decoding the pixels. A missing
        // file gives an invalid size, which shows up as a mismatch.
        const QSize onDisk =
            QImageReader(generated::kAssetDir + QLatin1Char('/') + folderOf(key) + page.imagePath).size();
        EXPECT_EQ(onDisk, page.size) << page.imagePath.toStdString();
    }
    for (const atlas::AtlasRegion& region : data.regions) {
        // The negative case comes first because -1 cast to std::size_t is a huge number. Both
        // checks are fatal since the page number indexes the page list below.
        ASSERT_GE(region.page, 0);
        ASSERT_LT(std::size_t(region.page), data.pages.size());
        EXPECT_TRUE(QRect(QPoint(0, 0), data.pages[std::size_t(region.page)].size).contains(region.bounds))
            << key.toStdString() << " " << region.name.toStdString();
    }
}

// Both the suite's parameters and the coverage test come from this list. An unreadable manifest
// leaves it empty, which the expected count in the coverage test catches.
QStringList actorAtlasKeys() {
    return generated::manifestKeys(QStringLiteral("assets/pc/"), QStringLiteral(".atlas")) +
           generated::manifestKeys(QStringLiteral("assets/mob/"), QStringLiteral(".atlas"));
}

// Turns "assets/pc/male_chrome/male_chrome.atlas" into "pc_male_chrome". The slash has to go
// because GoogleTest accepts just letters, digits and underscores here, and names must be unique
// within a suite, so two atlases in one folder would clash.
std::string keyName(const ::testing::TestParamInfo<QString>& info) {
    return info.param.section(QLatin1Char('/'), 1, 2)
        .replace(QLatin1Char('/'), QLatin1Char('_'))
        .toStdString();
}

class GeneratedActorAtlas : public ::testing::TestWithParam<QString> {};

TEST_P(GeneratedActorAtlas, holdsOrderedFramesOfEveryRowAndDirection) {
    const auto result = parseKey(GetParam());
    ASSERT_TRUE(result) << result.error.toStdString();
    const atlas::AtlasData& data = *result.atlas;
    expectPagesOnDisk(GetParam(), data);

    for (const QString& row : kRows) {
        for (const QString& direction : kDirections) {
            const QString region = row + QLatin1Char('_') + direction;
            const auto found = data.findRegions(region);
            ASSERT_GE(found.size(), 2U) << region.toStdString();
            const atlas::FrameSelection selection = atlas::selectFrames(found);
            EXPECT_EQ(selection.dropped, 0) << region.toStdString();
            // With nothing dropped, the frame at position i must carry index i. Three frames
            // therefore need 0, 1 and 2, while a gap such as 0, 2 fails at the second position.
            for (std::size_t i = 0; i < selection.frames.size(); ++i) {
                const atlas::AtlasRegion& frame = *selection.frames[i];
                EXPECT_EQ(frame.index, int(i)) << region.toStdString();
                EXPECT_EQ(frame.originalSize, QSize(128, 128)) << region.toStdString();
                EXPECT_EQ(frame.rotation, 0) << region.toStdString();
            }
        }
    }
    EXPECT_TRUE(data.findRegions(QStringLiteral("respawn_E")).empty());

    // The display scale lines stay beside the atlas data, each a positive number for a row.
    const QStringList scales = data.extraValues(QStringLiteral("virnak.actionScale.attack"));
    // Fatal, because front() may not be called on an empty list.
    ASSERT_EQ(scales.size(), 1);
    bool ok = false;
    EXPECT_GT(scales.front().toDouble(&ok), 0.0);
    EXPECT_TRUE(ok);
}

// The workers pack a sheet from its files a strip of rows at a time: the pages and frames come out as
// packing the pages decoded whole gives them.
TEST_P(GeneratedActorAtlas, packsFromRowsAsFromWholePages) {
    const auto result = parseKey(GetParam());
    ASSERT_TRUE(result) << result.error.toStdString();
    const QString folder = generated::kAssetDir + QLatin1Char('/') + folderOf(GetParam());
    // Keyed by the page's file name, which is also how the packed pages are looked up in both
    // results below.
    QHash<QString, QImage> pages;
    for (const atlas::AtlasPage& page : result.atlas->pages) {
        pages.insert(page.imagePath, game2d::ImageCache::decodeFile(folder + page.imagePath));
    }
    const atlas::CompactedAtlas whole = atlas::compactPages(*result.atlas, pages, true);
    const atlas::RowsCompaction rows = atlas::compactPagesFromRows(
        *result.atlas,
        [&](const atlas::AtlasPage& page) { return atlas::openPngPageRows(folder + page.imagePath); });

    EXPECT_TRUE(rows.unpacked.isEmpty());
    for (const atlas::AtlasPage& page : whole.data.pages) {
        // A page that the strip packing did not produce comes back as a null image here, which
        // differs from the decoded one.
        const QImage packed = rows.atlas.pages.value(page.imagePath);
        EXPECT_EQ(packed, whole.pages.value(page.imagePath)) << page.imagePath.toStdString();
        // Equality of indexed images compares the colours the pixels resolve to, so two tables in
        // different order could still pass the check above.
        EXPECT_EQ(packed.colorTable(), whole.pages.value(page.imagePath).colorTable());
    }
    // Must hold before the loop, which reads both region lists with the same index.
    ASSERT_EQ(rows.atlas.data.regions.size(), whole.data.regions.size());
    for (std::size_t i = 0; i < whole.data.regions.size(); ++i) {
        EXPECT_EQ(rows.atlas.data.regions[i].bounds, whole.data.regions[i].bounds) << i;
        EXPECT_EQ(rows.atlas.data.regions[i].bands, whole.data.regions[i].bands) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(EverySheet, GeneratedActorAtlas, ::testing::ValuesIn(actorAtlasKeys()), keyName);

TEST(GeneratedActorAtlases, coverEveryPlayerLookAndMonsterSheet) {
    QStringList names;
    for (const QString& key : actorAtlasKeys()) names << key.section(QLatin1Char('/'), 1, 2);
    for (const char* gender : {"male", "female"}) {
        // The empty look stands for the plain sheet: "pc/male" beside "pc/male_vector". Two
        // genders with five looks make 10 names.
        for (const char* look : {"", "_vector", "_quantum", "_chrome", "_geminian"})
            EXPECT_TRUE(names.contains(QStringLiteral("pc/") + gender + look)) << gender << look;
    }
    for (const char* sheet :
         {"crusher", "sentinel", "bastion", "overlord", "husk", "piston", "warden", "bibot"})
        EXPECT_TRUE(names.contains(QStringLiteral("mob/") + sheet)) << sheet;
    // The 10 player and 8 monster names above are 18 of these. The total covers the rest, so
    // adding or removing a sheet means changing this number.
    EXPECT_EQ(names.size(), 50);
}

class GeneratedTownCharacterAtlas : public ::testing::TestWithParam<QString> {};

TEST_P(GeneratedTownCharacterAtlas, holdsIdleFramesFacingSouthInOrder) {
    const auto result = parseKey(GetParam());
    ASSERT_TRUE(result) << result.error.toStdString();
    expectPagesOnDisk(GetParam(), *result.atlas);
    // Town characters take these frames in file order, without sorting.
    const auto frames = result.atlas->findRegions(QStringLiteral("idle_S"));
    ASSERT_GE(frames.size(), 2U);
    // The sheet test passes its frames through selectFrames first; here the order findRegions
    // returns is checked directly, so frames given as 1, 0 fail.
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i]->index, int(i));
}

INSTANTIATE_TEST_SUITE_P(EveryTownCharacter, GeneratedTownCharacterAtlas,
                         ::testing::ValuesIn(generated::manifestKeys(QStringLiteral("assets/npc/"),
                                                                     QStringLiteral(".atlas"))),
                         keyName);

}  // namespace
