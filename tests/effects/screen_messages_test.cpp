// Fade messages and screen flashes in the camera's viewport, hit bursts and the potion heart,
// stepped frame by frame: phases, restarts, fitting, languages, sizes and lifetimes.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <cmath>

#include "game2d/game.h"
#include "world/render/vfx/fade_message_component.h"
#include "world/render/vfx/impact_burst_component.h"
#include "world/render/vfx/potion_use_effect.h"
#include "world/render/vfx/screen_fade_component.h"

namespace {

using vfx::FadePhase;

// Steps the tests' visual components through a game tree by calling `updateTree` with fixed frame
// lengths, so phases, opacities and lifetimes can be checked at known times. Message and flash
// tests add components to the camera's viewport, start them and read their state after counted
// frames. Burst and heart tests add to the world and keep a guard that outlives the component,
// because the raw pointer can't be used once it has gone. This helper gives a message a source
// that answers with one fixed language, or with none.
vfx::MessageLanguage language(std::optional<l10n::Lang> lang) {
    return [lang] { return lang; };
}

// Measures with the font the component's style currently holds, so the result reflects any
// shrinking already applied.
double textWidth(const game2d::TextComponent& text) {
    return QFontMetricsF(text.style().font()).horizontalAdvance(text.text());
}

// Walks through one whole run in twelve frames, 0.6 s in all. Alpha rises by 255/3 = 85 a frame
// and falls by 255/5 = 51 a frame.
TEST(FadeMessageComponent, theRespawnMessageFadesInHoldsAndFadesOut) {
    game2d::Game game;
    auto* message = game.camera().viewport().add(
        std::make_unique<vfx::RespawnMessageComponent>(game.canvasSize(), language(l10n::Lang::En)));
    // A tick of length zero advances no time, so the frames counted later start from zero elapsed.
    game.updateTree(0);
    EXPECT_EQ(message->position(), QPointF(640, 360));
    EXPECT_EQ(message->text(), QString());
    message->activate();
    EXPECT_EQ(message->phase(), FadePhase::fadeIn);
    // Frames of 0.05 s: 3 to fade in, 4 to hold, 5 to fade out.
    const std::pair<int, FadePhase> frames[] = {
        {85, FadePhase::fadeIn}, {170, FadePhase::fadeIn}, {255, FadePhase::hold}, {255, FadePhase::hold},
        {255, FadePhase::hold},  {255, FadePhase::hold},   {255, FadePhase::fadeOut}, {204, FadePhase::fadeOut},
        {153, FadePhase::fadeOut}, {102, FadePhase::fadeOut}, {51, FadePhase::fadeOut}, {0, FadePhase::idle}};
    int i = 0;
    for (const auto& [alpha, phase] : frames) {
        // The phase is read after the step, so a frame that completes a phase already reports the
        // next one. The third frame reaches 255 and is in hold, and the seventh is in fadeOut
        // while alpha is still 255.
        game.updateTree(0.05);
        EXPECT_NEAR(message->style().color.alpha(), alpha, 1) << "frame " << i;
        EXPECT_EQ(message->phase(), phase) << "frame " << i;
        ++i;
    }
    // The text stays in place after the run; only alpha 0 hides the message.
    EXPECT_EQ(message->text(), QStringLiteral("REVIVED"));
}

TEST(FadeMessageComponent, aSecondLevelUpWhileShowingChangesNothingButEveryStreakRestarts) {
    game2d::Game game;
    auto* level = game.camera().viewport().add(
        std::make_unique<vfx::LevelUpMessageComponent>(game.canvasSize(), language(std::nullopt)));
    auto* streak = game.camera().viewport().add(
        std::make_unique<vfx::StreakMessageComponent>(game.canvasSize(), language(l10n::Lang::Ko)));
    game.updateTree(0);
    level->beginFade();
    streak->activate(3);
    // Ten frames make 0.5 s, which must land in the hold of both messages. The restart check
    // depends on that.
    for (int i = 0; i < 10; ++i) game.updateTree(0.05);
    ASSERT_EQ(level->phase(), FadePhase::hold);
    ASSERT_EQ(streak->phase(), FadePhase::hold);
    const double held = level->phaseElapsed();
    level->beginFade();
    streak->activate(3);
    EXPECT_EQ(level->phase(), FadePhase::hold);
    // An unchanged elapsed time matters as much as the phase: a hold restarted from zero would
    // still report hold.
    EXPECT_DOUBLE_EQ(level->phaseElapsed(), held);
    EXPECT_EQ(streak->phase(), FadePhase::fadeIn);
    EXPECT_EQ(streak->style().color.alpha(), 0);
    // This call arrives during the fade-in that the previous one started, and the new count must
    // replace the old one.
    streak->activate(7);
    game.updateTree(0.05);
    EXPECT_EQ(streak->text(), QStringLiteral("7 연쇄!"));
    EXPECT_EQ(level->text(), QStringLiteral("LEVEL UP!"));  // no message set yet: English
}

TEST(FadeMessageComponent, theStreakSitsAboveTheBottomAndFollowsAResizeWhileOthersStayCentred) {
    game2d::Game game;
    auto* streak = game.camera().viewport().add(
        std::make_unique<vfx::StreakMessageComponent>(game.canvasSize(), language(l10n::Lang::En)));
    auto* death = game.camera().viewport().add(
        std::make_unique<vfx::DeathMessageComponent>(game.canvasSize(), language(l10n::Lang::Ja)));
    game.updateTree(0);
    // The 175 is measured up from the bottom edge, so y is 545 on a canvas 720 high and 425 after
    // the resize to 600. The x stays at half the width.
    EXPECT_EQ(streak->position(), QPointF(640, 720 - 175));
    EXPECT_EQ(streak->priority(), 12);
    game.setCanvasSize(QSizeF(1000, 600));
    game.updateTree(0.016);
    EXPECT_EQ(streak->position(), QPointF(500, 600 - 175));
    EXPECT_EQ(death->position(), QPointF(500, 300));
    death->activate();
    game.updateTree(0.05);
    EXPECT_EQ(death->text(), QStringLiteral("死亡"));
}

// Two games are used because different limits apply: the narrow canvas tests shrinking and the
// floor, the wide one the 500 cap.
TEST(FadeMessageComponent, autoFitShrinksToTheScreenButNeverBelow24AndNeverWiderThan500) {
    game2d::Game game;
    game.setCanvasSize(QSizeF(300, 400));
    auto* narrow = game.camera().viewport().add(
        std::make_unique<vfx::BossKillMessageComponent>(game.canvasSize(), language(l10n::Lang::En)));
    game.updateTree(0);
    narrow->beginFade();
    game.updateTree(0.1);
    EXPECT_LT(narrow->style().fontSize, 56);
    EXPECT_GE(narrow->style().fontSize, 24);
    // 240 is four fifths of the 300 canvas width. The extra 1 leaves room for rounding in font
    // metrics.
    EXPECT_LE(textWidth(*narrow), 240 + 1);
    EXPECT_DOUBLE_EQ(narrow->effectiveFontSize(30), 24);  // a tiny screen: the floor holds

    game2d::Game wide;
    wide.setCanvasSize(QSizeF(3000, 1000));
    auto* level = wide.camera().viewport().add(
        std::make_unique<vfx::LevelUpMessageComponent>(wide.canvasSize(), language(l10n::Lang::En)));
    wide.updateTree(0);
    level->beginFade();
    wide.updateTree(0.1);
    // Four fifths of 3000 would be 2400, so on this canvas the fixed cap of 500 is what limits the
    // text.
    EXPECT_LE(textWidth(*level), 500 + 1);
    EXPECT_LE(level->style().fontSize, 84);
}

TEST(ScreenFadeComponent, dyingTwiceFlashesOnceAndTheRespawnFlashFollowsTheViewport) {
    game2d::Game game;
    auto* death = game.camera().viewport().add(std::make_unique<vfx::DeathFadeComponent>(game.canvasSize()));
    auto* respawn = game.camera().viewport().add(std::make_unique<vfx::RespawnFadeComponent>(game.canvasSize()));
    game.updateTree(0);
    death->activate();
    for (int i = 0; i < 3; ++i) game.updateTree(0.05);
    EXPECT_NEAR(death->flashOpacity(), 0.3, 1e-9);
    death->activate();  // ignored while it runs
    // Eleven frames have now passed since the first activation, which gives 0.55 s; counted from
    // the second call it would be 0.40 s.
    for (int i = 0; i < 8; ++i) game.updateTree(0.05);
    EXPECT_NEAR(death->flashOpacity(), 0.3, 1e-9);  // still holding at 0.55 s
    for (int i = 0; i < 10; ++i) game.updateTree(0.05);
    EXPECT_NEAR(death->flashOpacity(), 0, 1e-9);
    EXPECT_FALSE(death->isActive());
    game.setCanvasSize(QSizeF(900, 500));
    game.updateTree(0.016);
    EXPECT_EQ(respawn->size(), QSizeF(900, 500));
    // Only the respawn flash takes the new canvas size. The death flash keeps the size it was
    // constructed with.
    EXPECT_EQ(death->size(), QSizeF(1280, 720));
    EXPECT_EQ(death->priority(), -1);
    respawn->activate();
    for (int i = 0; i < 12; ++i) game.updateTree(0.05);
    EXPECT_FALSE(respawn->isActive());
}

TEST(ImpactBurstComponent, throwsItsSparksInAFanAroundTheAngleThatFallsAndIsGoneAfterItsLife) {
    game2d::Game game;
    auto* burst = game.world().add(std::make_unique<vfx::ImpactBurstComponent>(QPointF(10, 20.7), 0.0));
    auto guard = burst->guard();
    // The priority comes from the y coordinate: 20.7 gives 21, so the fraction isn't simply cut
    // off.
    EXPECT_EQ(burst->priority(), 21);
    for (int i = 0; i < vfx::ImpactBurstComponent::kSparks; ++i) {
        const auto& s = burst->sparks()[std::size_t(i)];
        // Sparks carry an upward lift of 18 in their velocity. Adding it back to y leaves the
        // aimed direction, which is what the fan is defined on.
        const double direction = std::atan2(s.velocity.y() + 18, s.velocity.x());
        // The fan is 1.5 radians wide around angle 0: spark 0 is centred on -0.75 and spark 12 on
        // 0. Each may stray from its centre by up to 0.175.
        const double centre = (i / 24.0 - 0.5) * 1.5;
        EXPECT_NEAR(direction, centre, 0.175 + 1e-9) << i;
        EXPECT_GT(s.velocity.x(), 0) << i;
        // Screen y grows downwards, so this bounds how far a spark may rise between 0.1 and 0.3:
        // less than 60.
        EXPECT_GT(burst->sparkOffset(i, 0.3).y(), burst->sparkOffset(i, 0.1).y() - 60) << i;
    }
    game.updateTree(0);
    for (int i = 0; i < 20; ++i) game.updateTree(0.016);
    game.updateTree(0.016);
    // The life ends within 21 frames of 0.016 s, or 0.336 s. The zero-length tick then gives the
    // tree a pass to drop the component before the guard is read.
    game.updateTree(0);
    EXPECT_FALSE(guard);
}

TEST(PotionUseEffect, beatsThreeTimesAndIsGoneAfterHalfASecond) {
    game2d::Game game;
    auto* heart = game.world().add(std::make_unique<vfx::PotionUseEffect>(QPointF(32, 40), 32));
    auto guard = heart->guard();
    EXPECT_EQ(heart->priority(), 5000);
    // Largest at the peaks of |sin 3 pi p| (p = 1/6, 1/2, 5/6), smallest between them.
    EXPECT_GT(heart->heartScale(1.0 / 6), heart->heartScale(1.0 / 3));
    EXPECT_NEAR(heart->heartScale(1.0 / 6), heart->heartScale(0.5), 1e-9);
    EXPECT_NEAR(heart->heartScale(0.5), heart->heartScale(5.0 / 6), 1e-9);
    game.updateTree(0);
    for (int i = 0; i < 5; ++i) game.updateTree(0.1);
    // Five frames of 0.1 s reach the half second, and this extra pass lets the removal happen
    // without adding time.
    game.updateTree(0);
    EXPECT_FALSE(guard);
}

TEST(ScreenAngleBetween, pointsClockwiseOnScreen) {
    // With y growing downwards, a target straight below has dx 0 and dy 6, so its angle is +pi/2.
    EXPECT_DOUBLE_EQ(vfx::screenAngleBetween({3, 4}, {3, 10}), M_PI / 2);
    EXPECT_DOUBLE_EQ(vfx::screenAngleBetween({0, 0}, {5, 0}), 0);
    EXPECT_DOUBLE_EQ(vfx::screenAngleBetween({0, 0}, {-5, 0}), M_PI);
}

}  // namespace
