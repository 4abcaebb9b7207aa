// Damage, experience and critical pop-ups stepped frame by frame in a world: tiers, quantised
// opacity, lifetimes, the heavy-hit squash, jitter and the game's live count.
#include <gtest/gtest.h>

#include <cmath>

#include "game2d/game.h"
#include "world/render/vfx/crit_label_component.h"
#include "world/render/vfx/damage_popup_component.h"
#include "world/render/vfx/xp_popup_component.h"

namespace {

// One frame at 60 per second, so 48 frames make 0.8 s and 60 make one second.
constexpr double kFrame = 1.0 / 60;

struct TierCase {
    int damage;
    int reference;
    int tier;
};

// Tier 1 starts at 5 % of the reference and tier 2 at 12 %: 499 of 10000 is 4.99 % and stays at 0,
// while 11 of 100 is still 1. A reference of zero or below gives tier 0, which also avoids a
// division by zero.
TEST(DamagePopupComponent, picksItsTierByTheShareOfTheReference) {
    const TierCase cases[] = {{5, 100, 1},   {12, 100, 2}, {499, 10000, 0}, {4, 100, 0},
                              {11, 100, 1},  {10, 0, 0},   {10, -5, 0},     {300, 200, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(vfx::DamagePopupComponent::tierFor(c.damage, c.reference), c.tier) << c.damage << "/" << c.reference;
}

TEST(DamagePopupComponent, fadesInTwelfthsRisesAndLeavesTheLiveCountAtZero) {
    game2d::Game game;
    // The count is shared with the pop-up, which raises it on joining the world and lowers it on
    // leaving.
    auto live = std::make_shared<int>(0);
    auto* popup = game.world().add(std::make_unique<vfx::DamagePopupComponent>(37, 1000, QPointF(100, 200), live));
    // A step of zero time lets the queued pop-up join the world without ageing it.
    game.updateTree(0);
    EXPECT_EQ(*live, 1);
    EXPECT_EQ(popup->text(), QStringLiteral("-37"));
    // 37 of 1000 is 3.7 %, so this is the smallest tier and its font size.
    EXPECT_EQ(popup->style().fontSize, 15);
    EXPECT_EQ(popup->style().color, QColor(255, 102, 102, 255));
    EXPECT_EQ(popup->anchor(), QPointF(0.5, 1));
    const double startY = popup->position().y();
    int steps = 0, lastStep = popup->opacityStep();
    // The guard turns false once the component is destroyed; the raw pointer must not be used
    // after that.
    auto guard = popup->guard();
    for (int frame = 1; frame < 48; ++frame) {  // up to one frame before 0.8 s
        game.updateTree(kFrame);
        // The comma keeps both updates under the if, so a step is counted once per change of
        // level.
        if (popup->opacityStep() != lastStep) ++steps, lastStep = popup->opacityStep();
        const double opacity = 1 - std::min(popup->elapsed() / 0.8, 1.0);
        EXPECT_EQ(popup->opacityStep(), std::lround(opacity * 12)) << frame;
        if (frame == 45) {  // 0.75 s: a sixteenth of full opacity shows as the nearest twelfth
            // At 0.75 s the opacity is 0.0625, or 0.75 of a twelfth, which rounds to one twelfth:
            // 255 / 12 is about 21.
            EXPECT_EQ(popup->style().color.alpha(), 21);
            EXPECT_EQ(popup->style().shadows.at(0).color.alpha(), 17);
        }
    }
    EXPECT_EQ(popup->style().color.alpha(), 0);  // the last frame before 0.8 s rounds to nothing
    // The rise is linear, 30 units over the whole 0.8 s, and 47 of its 48 frames have passed.
    EXPECT_NEAR(popup->position().y(), startY - 30 * 47 / 48.0, 1e-6);
    // Twelfths give thirteen levels, 12 down to 0, so the style changes far less often than the 47
    // frames.
    EXPECT_LE(steps, 13);
    game.updateTree(kFrame);  // 0.8 s: fully transparent and removed
    // The extra pass of zero time completes the removal before the guard and the count are read.
    game.updateTree(0);
    EXPECT_FALSE(guard);
    EXPECT_EQ(*live, 0);
}

// 200 of 1000 is 20 %, well inside tier 2. The scale is at 0.3 after 0.12 s and back at 1 after
// 0.24 s.
TEST(DamagePopupComponent, aHeavyHitSquashesToAThirdAndIsBackToFullSizeAfterAQuarterSecond) {
    game2d::Game game;
    auto* popup = game.world().add(std::make_unique<vfx::DamagePopupComponent>(200, 1000, QPointF(0, 0)));
    game.updateTree(0);
    ASSERT_EQ(popup->tier(), 2);
    EXPECT_EQ(popup->style().fontSize, 26);
    for (int i = 0; i < 12; ++i) game.updateTree(0.01);
    EXPECT_NEAR(popup->scale().x(), 0.3, 1e-6);
    for (int i = 0; i < 12; ++i) game.updateTree(0.01);
    EXPECT_NEAR(popup->scale().x(), 1.0, 1e-6);
}

// The offset is drawn when the pop-up is built, so no game is needed; many are built because one
// draw proves little. The range is half open: 50 - 15 is allowed, 50 + 15 is not.
TEST(DamagePopupComponent, jittersItsXWithinFifteenAndNeverItsY) {
    for (int i = 0; i < 200; ++i) {
        vfx::DamagePopupComponent popup(5, 100, QPointF(50, 80));
        EXPECT_GE(popup.position().x(), 35);
        EXPECT_LT(popup.position().x(), 65);
        EXPECT_EQ(popup.position().y(), 80);
    }
}

TEST(DamagePopupComponent, oneGoneWithItsParentStillLeavesTheCount) {
    game2d::Game game;
    auto live = std::make_shared<int>(0);
    auto* monster = game.world().add(std::make_unique<game2d::PositionComponent>());
    // The monster joins the world first, so that the pop-ups are added to a mounted parent.
    game.updateTree(0);
    monster->add(std::make_unique<vfx::DamagePopupComponent>(5, 100, QPointF(64, -20), live));
    monster->add(std::make_unique<vfx::DamagePopupComponent>(6, 100, QPointF(64, -20), live));
    game.updateTree(0);
    EXPECT_EQ(*live, 2);
    // Neither pop-up has lived out its time, so the count must fall through the removal of the
    // parent; otherwise it would stay at 2.
    monster->removeFromParent();
    game.updateTree(0);
    EXPECT_EQ(*live, 0);
}

TEST(XpPopupComponent, risesFortyAndFadesLinearlyOverASecond) {
    game2d::Game game;
    auto* popup = game.world().add(std::make_unique<vfx::XpPopupComponent>(QPointF(10, 100), 12));
    auto guard = popup->guard();
    game.updateTree(0);
    EXPECT_EQ(popup->text(), QStringLiteral("+12 XP"));
    EXPECT_EQ(popup->style().color, QColor(102, 255, 102, 255));
    for (int i = 0; i < 30; ++i) game.updateTree(kFrame);
    // Half a second is half the life: 255 / 2 is 127.5, and the tolerance of 1 absorbs the
    // rounding. The rise is 20 of its 40 units by then.
    EXPECT_NEAR(popup->style().color.alpha(), 128, 1);
    EXPECT_NEAR(popup->position().y(), 80, 1e-6);
    for (int i = 0; i < 30; ++i) game.updateTree(kFrame);
    game.updateTree(0);
    EXPECT_FALSE(guard);
}

// The language decides, not the region, so ko-KR reads as Korean. Having no locale gives the
// English text.
TEST(CritLabelComponent, readsKoreanOnlyForKorean) {
    using l10n::Locale;
    const std::pair<std::optional<Locale>, QString> cases[] = {
        {std::nullopt, "CRITICAL!"},
        {Locale("ko"), "치명타!"},
        {Locale::fromTag(u"ko-KR"), "치명타!"},
        {Locale("ja"), "CRITICAL!"},
        {Locale("zh"), "CRITICAL!"},
        {Locale("en"), "CRITICAL!"},
    };
    for (const auto& [locale, text] : cases) EXPECT_EQ(vfx::CritLabelComponent::critText(locale), text);
}

TEST(CritLabelComponent, growsQuicklyRisesAndStaysBrightUntilItFadesLate) {
    game2d::Game game;
    auto* label = game.world().add(std::make_unique<vfx::CritLabelComponent>(QPointF(0, 0), l10n::Locale("ko")));
    auto guard = label->guard();
    game.updateTree(0);
    EXPECT_EQ(label->priority(), vfx::CritLabelComponent::kPriority);
    EXPECT_DOUBLE_EQ(label->scale().x(), 0.6);
    for (int i = 0; i < 14; ++i) game.updateTree(0.01);
    // The growth from 0.6 to full size is complete after 0.14 s.
    EXPECT_NEAR(label->scale().x(), 1.0, 1e-6);
    for (int i = 0; i < 16; ++i) game.updateTree(0.01);  // halfway: 1 - 0.25
    // The fade follows the square of the progress: 0.30 s of 0.6 s is 0.5, and 1 - 0.5 * 0.5
    // leaves 0.75.
    EXPECT_EQ(label->style().color.alpha(), std::lround(0.75 * 255));
    EXPECT_EQ(label->style().shadows.size(), 2u);
    for (int i = 0; i < 30; ++i) game.updateTree(0.01);
    game.updateTree(0);
    EXPECT_FALSE(guard);
}

}  // namespace
