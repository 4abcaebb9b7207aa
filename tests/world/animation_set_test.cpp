// Actor animation sets: frames by state and direction from an atlas, fallbacks, display scales,
// directions, appearance codes and the page keys by which sheets are measured and released.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <optional>
#include <vector>

#include "base/log.h"
#include "game2d/gl_offscreen_target.h"
#include "game2d/image_cache.h"
#include "game2d/sprite_component.h"
#include "world/render/actor_animation_set.h"
#include "world/render/archetype_kind.h"
#include "world/render/direction8.h"
#include "world/render/scaled_actor_visual.h"

namespace game {
namespace {

/// A page with a distinct colour in each 8 x 8 cell, so that frames can be told apart by their source.
QImage page() {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Writes one 8 x 8 region on the top row of the page. Tests place regions at different x values,
// which lets them recognise a frame later by its source x.
QString region(const QString& name, int x, int index) {
    return QStringLiteral("%1\n  xy: %2, 0\n  size: 8, 8\n  index: %3\n").arg(name).arg(x).arg(index);
}

// The header goes between the page's size line and the first region. It must end with a line
// break, or its last line would run into the name of that region.
QString atlasText(const QString& regions, const QString& header = {}) {
    return QStringLiteral("sheet.png\nsize: 64, 64\n") + header + regions;
}

// The key of the page map has to equal the page name in the first line of the atlas text. The last
// two arguments become the front of imageSource, here mob/sheet/sheet.png.
ActorAnimationSet::Ptr setFrom(const QString& text) {
    return ActorAnimationSet::fromAtlas(text, {{QStringLiteral("sheet.png"), page()}}, QStringLiteral("mob"),
                                        QStringLiteral("sheet"));
}

TEST(ActorAnimationSetTest, ordersFramesByIndexAndWarnsAboutDuplicates) {
    base::LogCapture log;
    const auto set = setFrom(atlasText(region("walk_SSW", 0, 2) + region("walk_SSW", 8, 0) + region("walk_SSW", 16, 2) +
                                       region("idle_E", 24, 5)));
    // Direction 5 is SSW. The three walk regions have index 2 at x 0, index 0 at x 8 and index 2
    // again at x 16. Sorted by index, x 8 comes first and x 0 second; the region at x 16 is
    // dropped as a duplicate and named in the warning.
    const auto walk = set->getDir16(ActorState::walk, 5);
    ASSERT_TRUE(walk);
    ASSERT_EQ(walk->frames.size(), 2u);
    EXPECT_EQ(walk->frames[0].sprite.source().x(), 8);
    EXPECT_EQ(walk->frames[1].sprite.source().x(), 0) << "the first sprite of index 2 in file order";
    EXPECT_TRUE(walk->loop);
    EXPECT_DOUBLE_EQ(walk->frames[0].stepTime, 0.08);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("[actor] ⚠️ atlas region \"walk_SSW\": 중복 프레임 1개 무시 (사용 2). "
                                                      "atlas/png 세대 불일치 의심 — sheet.py 로 재생성 권장.")});
    // Its index is 5 although no frames 0 to 4 exist: a gap in the numbering neither drops the
    // frame nor adds a warning.
    const auto idle = set->getDir16(ActorState::idle, 0);
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->frames.size(), 1u) << "a single sprite is used as found";
}

// Direction 6 is SW. Run has no frames and shares the walk animation, the same object even in the
// stored table. Respawn and death show idle.
TEST(ActorAnimationSetTest, runFallsBackToWalkAndEmptySlotsToIdle) {
    const auto set = setFrom(atlasText(region("walk_SW", 0, 0) + region("walk_SW", 8, 1) + region("idle_SW", 16, 0) +
                                       region("attack_SW", 24, 0)));
    EXPECT_EQ(set->getDir16(ActorState::run, 6), set->getDir16(ActorState::walk, 6));
    EXPECT_EQ(set->animations[std::size_t(ActorState::run)][6], set->animations[std::size_t(ActorState::walk)][6]);
    EXPECT_EQ(set->getDir16(ActorState::respawn, 6), set->getDir16(ActorState::idle, 6));
    // The duration does not follow the fallback: getDir16 hands out the idle animation for
    // respawn, yet the length reported is 0 because respawn has no frames of its own.
    EXPECT_EQ(set->durationDir16(ActorState::respawn, 6), 0);
    EXPECT_EQ(set->getDir16(ActorState::death, 6), set->getDir16(ActorState::idle, 6));
    EXPECT_FALSE(set->getDir16(ActorState::attack, 6)->loop);
    EXPECT_FALSE(set->getDir16(ActorState::idle, 7)) << "a direction without frames stays empty";
    EXPECT_EQ(set->imageSource, QStringLiteral("mob/sheet/sheet.png"));
}

// A frame packed trimmed: 4 x 6 visible pixels of a 16 x 16 frame, 3 from its left and 2 up from its
// bottom (the atlas counts y from the bottom). Drawn over a 32 x 32 box it lands at (6, 16), 8 x 12, the
// same with a palette page, with and without a colour flash.
TEST(ActorAnimationSetTest, aTrimmedFrameDrawsAtItsPlaceInTheWholeFrame) {
    QImage rgbPage(8, 8, QImage::Format_ARGB32_Premultiplied);
    rgbPage.fill(Qt::transparent);
    // Paints x 1 to 4 and y 1 to 6, exactly the rectangle that xy and size give in the atlas text.
    // The transparent border makes a wrong source rectangle show up in the alpha checks.
    for (int y = 1; y < 7; ++y)
        for (int x = 1; x < 5; ++x) rgbPage.setPixel(x, y, qRgba(255, 0, 0, 255));
    // The indexed copy holds the same picture through a colour table, so both page formats must
    // give equal results below.
    const QImage palettePage = rgbPage.convertToFormat(QImage::Format_Indexed8);
    const QString text = QStringLiteral(
        "sheet.png\nsize: 8, 8\nidle_E\n  xy: 1, 1\n  size: 4, 6\n  orig: 16, 16\n  offset: 3, 2\n  index: 0\n");
    for (const QImage& pageImage : {rgbPage, palettePage}) {
        for (const double flash : {0.0, 1.0}) {
            SCOPED_TRACE(testing::Message() << "palette " << (pageImage.format() == QImage::Format_Indexed8)
                                            << " flash " << flash);
            const auto set = ActorAnimationSet::fromAtlas(text, {{QStringLiteral("sheet.png"), pageImage}},
                                                          QStringLiteral("mob"), QStringLiteral("sheet"));
            const auto idle = set->getDir16(ActorState::idle, 0);
            ASSERT_TRUE(idle);
            game2d::SpriteAnimationComponent actor;
            actor.setAnimation(idle);
            EXPECT_EQ(actor.size(), QSizeF(16, 16)) << "sized by the whole frame";
            actor.setSize(QSizeF(32, 32));
            actor.setOverlay(Qt::blue, flash);
            QImage target(32, 32, QImage::Format_ARGB32_Premultiplied);
            game2d::drawRaster(target, [&](game2d::Canvas& c) { actor.renderTree(c); });
            // The 16 x 16 frame is drawn at 32 x 32, a factor of 2. Left is 3 x 2 = 6. The top gap
            // is 16 - 2 - 6 = 8 pixels, since the offset counts from the bottom, which gives 16.
            // The size 4 x 6 becomes 8 x 12, so x runs from 6 to 13 and y from 16 to 27.
            const QRect placed(6, 16, 8, 12);
            for (const QPoint p : {QPoint(7, 17), QPoint(12, 26), QPoint(9, 22)})
                EXPECT_EQ(qAlpha(target.pixel(p)), 255) << p.x() << "," << p.y();
            // The first four points lie two pixels outside the left, right, top and bottom edge in
            // turn. They catch an offset counted from the wrong side, or a flash that colours the
            // whole box instead of the visible pixels.
            for (const QPoint p : {QPoint(4, 22), QPoint(15, 22), QPoint(9, 14), QPoint(9, 29), QPoint(1, 1)})
                EXPECT_EQ(qAlpha(target.pixel(p)), 0) << p.x() << "," << p.y();
            EXPECT_EQ(target.pixelColor(placed.center()), flash > 0 ? QColor(Qt::blue) : QColor(Qt::red));
        }
    }
}

// Direction 12 is N. Six frames in 0.3 s make 0.05 s each; the tolerance allows for rounding, as
// 0.05 has no exact binary form.
TEST(ActorAnimationSetTest, sixAttackFramesLastThreeTenths) {
    QString regions;
    for (int i = 0; i < 6; ++i) regions += region("attack_N", i * 8, i);
    EXPECT_NEAR(setFrom(atlasText(regions))->durationDir16(ActorState::attack, 12), 0.3, 1e-12);
}

// The header mixes the three kinds of line ending, and each must separate lines. Only attack
// counts: jump is no known state, walk has the value 0, hit has no number and death lacks the
// colon. The stored scale is the reciprocal of the number in the file, so 2 becomes 0.5.
TEST(ActorAnimationSetTest, displayScalesCountOnlyKnownRowsWithPositiveNumbers) {
    const QString header = QStringLiteral(
        "virnak.actionScale.attack: 2\r\nvirnak.actionScale.jump: 2\rvirnak.actionScale.walk: 0\n"
        "  virnak.actionScale.hit: fast  \nvirnak.actionScale.death 3\n");
    const auto scales = ActorAnimationSet::parseDisplayScales(header);
    EXPECT_EQ(scales, (std::map<ActorState, double>{{ActorState::attack, 0.5}}));
    const auto set = setFrom(atlasText(region("idle_E", 0, 0), header));
    EXPECT_DOUBLE_EQ(set->displayScaleFor(ActorState::attack), 0.5);
    // A state without an accepted line is drawn at 1.0; the refused 0 for walk leaves no entry
    // behind.
    EXPECT_DOUBLE_EQ(set->displayScaleFor(ActorState::walk), 1.0);
    EXPECT_DOUBLE_EQ(ActorAnimationSet::parseDisplayScales(QStringLiteral("virnak.actionScale.attack: 1.25"))
                         .at(ActorState::attack),
                     0.8);
}

// Each frame is drawn at the scale of the row it comes from: a state shown with idle frames (no frames
// of its own in that direction) takes idle's scale, a run shown with walk frames takes walk's.
TEST(ActorAnimationSetTest, aStateShownWithAnotherRowsFramesTakesThatRowsScale) {
    // The file's numbers give the scales 1 / 1.15 for attack, 0.5 for run and 2 for idle, while
    // walk has no line and stays at 1. Attack facing S (direction 4) has no frames, so it shows
    // idle at 2. Run facing S shows walk at 1, and its own 0.5 goes unused.
    const QString header = QStringLiteral("virnak.actionScale.attack: 1.15\nvirnak.actionScale.run: 2\n"
                                          "virnak.actionScale.idle: 0.5\n");
    const auto set = setFrom(atlasText(region("idle_E", 0, 0) + region("idle_S", 8, 0) + region("attack_E", 16, 0) +
                                           region("walk_S", 24, 0),
                                       header));
    ScaledActorVisual visual;
    const struct {
        ActorState state;
        int direction;
        ActorState frames;
    } cases[] = {{ActorState::attack, 0, ActorState::attack}, {ActorState::attack, 4, ActorState::idle},
                 {ActorState::respawn, 0, ActorState::idle},  {ActorState::run, 4, ActorState::walk},
                 {ActorState::walk, 4, ActorState::walk},     {ActorState::idle, 0, ActorState::idle}};
    for (const auto& c : cases) {
        EXPECT_EQ(set->frameState(c.state, c.direction), c.frames) << int(c.state) << " " << c.direction;
        visual.setActorScale(c.state, c.direction, *set);
        EXPECT_DOUBLE_EQ(visual.actorScale, set->displayScaleFor(c.frames)) << int(c.state) << " " << c.direction;
    }
}

TEST(ActorAnimationSetTest, displayScalesRefuseNonFiniteAndAbsurdValues) {
    const std::vector<std::pair<const char*, std::optional<double>>> cases{
        {"1e-310", std::nullopt}, {"0.0000001", std::nullopt}, {"1e308", std::nullopt},
        {"inf", std::nullopt},    {"nan", std::nullopt},       {"-2", std::nullopt},
        {"0.1", std::nullopt},    {"9", std::nullopt},         {"0.125", 8.0},
        {"8", 0.125},             {"4", 0.25},
    };
    for (const auto& [value, scale] : cases) {
        SCOPED_TRACE(value);
        const auto scales = ActorAnimationSet::parseDisplayScales(
            QStringLiteral("virnak.actionScale.run: 2\nvirnak.actionScale.run: %1").arg(QLatin1String(value)));
        // A refused line leaves the earlier one in place.
        EXPECT_DOUBLE_EQ(scales.at(ActorState::run), scale.value_or(0.5));
    }
}

// A velocity, the direction held before it, and the direction expected. The previous one matters
// when the velocity is too small to give a direction.
struct VelocityCase {
    QPointF velocity;
    int previous;
    int direction;
};
class VelocityDirectionTable : public ::testing::TestWithParam<VelocityCase> {};
TEST_P(VelocityDirectionTable, picksTheNearestOfSixteenDirections) {
    const auto& c = GetParam();
    EXPECT_EQ(dir16FromVelocity(c.velocity, c.previous), c.direction);
}
// Directions go in steps of 22.5 degrees from E = 0, with y pointing down: S is 4, W is 8 and N is
// 12. For (1, 1) the angle is 45 degrees, and 45 / 22.5 = 2. The tiny (0.01, 0.01) keeps the
// previous 9. An angle just below zero, as for (1, -0.0001), must wrap to 0 and not give 16.
INSTANTIATE_TEST_SUITE_P(Velocities, VelocityDirectionTable,
                         ::testing::Values(VelocityCase{{0, 1}, 9, 4}, VelocityCase{{1, 0}, 9, 0},
                                           VelocityCase{{0.01, 0.01}, 9, 9}, VelocityCase{{-1, -0.001}, 9, 8},
                                           VelocityCase{{0, -1}, 0, 12}, VelocityCase{{1, -0.0001}, 4, 0},
                                           VelocityCase{{1, 1}, 0, 2}, VelocityCase{{-1, 1}, 0, 6}));

// The offset is turned into screen space first. With the 2:1 isometric projection, world (100, 0)
// points right and half as far down, about 26.6 degrees, which rounds to direction 1. World (100,
// 100) points straight down, direction 4. With no offset the previous direction stays.
TEST(DirectionTest, facingAPointProjectsTheWorldOffset) {
    EXPECT_EQ(faceDir16Toward({0, 0}, {100, 0}, 7), 1);
    EXPECT_EQ(faceDir16Toward({5, 5}, {5, 5}, 7), 7);
    EXPECT_EQ(faceDir16Toward({0, 0}, {100, 100}, 0), 4);
}

TEST(AppearanceTest, codesNameTheSheetAndKindsTheirSet) {
    // Within the table, half the code picks the set and an odd code means female: 9 is set 4,
    // female, and 6 is set 3, male. Codes outside it, here 10 and -2, read as plain male.
    const std::map<int, QString> kinds = {{0, "male"},           {1, "female"},        {3, "female_vector"},
                                          {6, "male_chrome"},    {9, "female_geminian"}, {10, "male"},
                                          {4, "male_quantum"},   {-2, "male"}};
    for (const auto& [code, kind] : kinds) EXPECT_EQ(ActorAnimationSet::kindForAppearanceCode(code), kind) << code;
    EXPECT_EQ(ActorAnimationSet::setIndexForKind(QStringLiteral("male")), 0);
    EXPECT_EQ(ActorAnimationSet::setIndexForKind(QStringLiteral("female_geminian")), 4);
    EXPECT_EQ(ActorAnimationSet::setIndexForKind(QStringLiteral("male_quantum")), 2);
}

// The table has 41 entries, indices 0 to 40, so 41 is the first one past its end. Sheet names need
// not match the kind: bastion with the flag set loads sentinel, and sentinel without it loads
// bastion. Code that builds a path must therefore go through archetypeSheetName.
TEST(ArchetypeTest, indicesOutsideTheTableReadAsCrusherAndBossesLoadTheirSheets) {
    EXPECT_EQ(archetypeFromIndex(41), ArchetypeKind::crusher);
    EXPECT_EQ(archetypeFromIndex(-1), ArchetypeKind::crusher);
    EXPECT_EQ(archetypeFromIndex(19), ArchetypeKind::biBot);
    EXPECT_EQ(archetypeSheetName(ArchetypeKind::bastion, true), QStringLiteral("sentinel"));
    EXPECT_EQ(archetypeSheetName(ArchetypeKind::sentinel, false), QStringLiteral("bastion"));
    EXPECT_EQ(archetypeSheetName(ArchetypeKind::gemma, true), QStringLiteral("piston"));
    EXPECT_EQ(archetypeSheetName(ArchetypeKind::biBot, false), QStringLiteral("bibot"));
    EXPECT_EQ(archetypeToString(ArchetypeKind::biBot), QStringLiteral("ArchetypeKind.biBot"));
    EXPECT_EQ(kAllArchetypeWireNames().size(), 41);
    EXPECT_EQ(kAllArchetypeWireNames()[40], QStringLiteral("Gemma"));
}

TEST(PageKeyTest, aSheetCountsItsNumberedPagesAndTheirLateRowsOnly) {
    // The page cache is static and shared between tests. It is emptied here so that the byte
    // totals start from zero, and again at the end so that these pages do not reach the next test.
    ActorAnimationSet::resetForTesting();
    auto& pages = ActorAnimationSet::atlasPageImages();
    pages.add(QStringLiteral("pc/x/x.png"), QImage(10, 2, QImage::Format_ARGB32));
    pages.add(QStringLiteral("pc/x/x2.png"), QImage(4, 4, QImage::Format_Indexed8));  // one byte a pixel
    // The attack, hit and death rows packed apart.
    pages.add(QStringLiteral("pc/x/x-attack.png"), QImage(4, 1, QImage::Format_Indexed8));
    pages.add(QStringLiteral("pc/x/x2-death.png"), QImage(4, 3, QImage::Format_Indexed8));
    pages.add(QStringLiteral("pc/x/xy.png"), QImage(100, 100, QImage::Format_ARGB32));
    pages.add(QStringLiteral("pc/x/x-run.png"), QImage(4, 5, QImage::Format_Indexed8));
    // The terms are x at 10 x 2 x 4 = 80 bytes, x2 at 16, x-attack at 4 and x2-death at 12,
    // together 112. The page xy merely begins with the same letter, and x-run is not one of the
    // rows packed apart, so neither counts.
    EXPECT_EQ(ActorAnimationSet::atlasPageBytesForKey(QStringLiteral("pc/x/x.png")), 20 * 4 + 16 + 4 + 12);
    ActorAnimationSet::clearAtlasPage(QStringLiteral("pc/x/x.png"));
    QStringList left = pages.keys();
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("pc/x/x-run.png"), QStringLiteral("pc/x/xy.png")}));
    // What remains is xy with 100 x 100 x 4 = 40000 bytes and x-run with 4 x 5 = 20. The indexed
    // pages are 4 pixels wide because QImage pads rows to 4 bytes; another width would change the
    // sums.
    EXPECT_EQ(ActorAnimationSet::debugAtlasPageBytes(), (std::pair<qint64, int>{40020, 2}));
    ActorAnimationSet::resetForTesting();
}

TEST(PhaseTest, aLoopingAnimationStartsAtAStableFractionOfItsLength) {
    QString regions;
    for (int i = 0; i < 4; ++i) regions += region("idle_E", i * 8, i);
    const auto set = setFrom(atlasText(regions));  // 4 frames of 0.12 s: a 0.48 s loop
    game2d::SpriteAnimationComponent looping(set->getDir16(ActorState::idle, 0));
    ActorAnimationSet::desyncPhase(looping, 2);
    // 0.48 x frac(2 x 0.618...) = 0.48 x 0.2360679... = 0.1133 s into the first 0.12 s frame.
    EXPECT_EQ(looping.animationTicker()->currentIndex, 0);
    EXPECT_NEAR(looping.animationTicker()->clock, 0.48 * 0.2360679774997898, 1e-9);
    game2d::SpriteAnimationComponent phaseOne(set->getDir16(ActorState::idle, 0));
    ActorAnimationSet::desyncPhase(phaseOne, 1);  // 61.8 % of 0.48 s: 0.2966 s, in the third frame
    EXPECT_EQ(phaseOne.animationTicker()->currentIndex, 2);

    // An attack does not loop, so its phase must stay at the start; shifting it would skip the
    // first part of the movement.
    regions.clear();
    for (int i = 0; i < 4; ++i) regions += region("attack_E", i * 8, i);
    game2d::SpriteAnimationComponent oneShot(setFrom(atlasText(regions))->getDir16(ActorState::attack, 0));
    ActorAnimationSet::desyncPhase(oneShot, 2);
    EXPECT_EQ(oneShot.animationTicker()->currentIndex, 0);
    EXPECT_EQ(oneShot.animationTicker()->clock, 0);
}

TEST(MissingSheetTest, warnsOnceAndReturnsTheSamePlaceholder) {
    ActorAnimationSet::resetForTesting();
    base::LogCapture log;
    std::vector<ActorAnimationSet::Ptr> results;
    for (int i = 0; i < 3; ++i) {
        // The vector is passed as a parameter and not captured. A coroutine copies its parameters
        // into its own frame, while captures live in the lambda object, which is gone at the end
        // of this statement.
        auto task = [](std::vector<ActorAnimationSet::Ptr>* out) -> QCoro::Task<> {
            out->push_back(co_await ActorAnimationSet::loadActor(QStringLiteral("no_such_sheet")));
        }(&results);
    }
    // No event loop runs here, so three results show that each load finished without suspending.
    // The checks below index the list and depend on this count.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0]->isPlaceholder());
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[1], results[2]);
    // A placeholder has no image source, unlike a set read from an atlas.
    EXPECT_FALSE(results[0]->imageSource);
    const QStringList warnings = log.matching(QStringLiteral("아틀라스 없음"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("[actor] ⚠️ 아틀라스 없음 → 안 보임. texture packing 필요: \"no_such_sheet\"\n")));
    EXPECT_TRUE(warnings[0].endsWith(QStringLiteral("(누적 1종 · 전체 목록: ActorAnimationSet.printMissingAtlasReport())")));
    // Each state and direction holds one looping frame, so drawing code can use a placeholder like
    // a real set without testing for empty slots.
    for (const auto& row : results[0]->animations)
        for (const auto& slot : row) ASSERT_TRUE(slot && slot->frames.size() == 1 && slot->loop);
}

}  // namespace
}  // namespace game
