// The roster cards' entrance, hover and pulse, and the form's sprite swap, on real widgets and the
// manual clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <optional>

#include "base/event_loop.h"
#include "base/manual_clock.h"
#include "features/character/character_base_sprite.h"
#include "features/character/cross_fade_box.h"
#include "features/character/fade_scale_effect.h"
#include "features/character/gender_card.h"
#include "features/character/roster_cards.h"
#include "features/character/sprite_switcher.h"
#include "ui/motion.h"

namespace {

using character::Character;
using character::CharacterGender;
using character::CrossFadeBox;
using character::FadeScaleEffect;
using character::GenderCard;
using character::RosterCard;
using character::SpriteSwitcher;

// Puts ui::Motion on a clock that moves only when a test moves it, so that each check sees an
// animation at a known time, however fast the machine is. Reduced motion is set explicitly, so the
// desktop's own setting has no influence.
class CharacterMotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Motion::setTimeSource(clock, clock);
        ui::Motion::setReducedOverride(false);
    }
    // The time source and the override are static settings that outlive a test, while the clock is
    // a member of the fixture. Motion has to let go of it before the fixture is destroyed.
    void TearDown() override {
        ui::Motion::resetTimeSource();
        ui::Motion::setReducedOverride(std::nullopt);
    }

    // Moves the time and then delivers posted events, so that work queued by the animations is
    // done before the next check.
    void advance(int ms) {
        clock.advance(ms);
        base::flushPostedEvents();
    }

    // Returns the card sized but not shown, since the entrance begins with show() and each test
    // chooses that moment.
    std::unique_ptr<RosterCard> card(int position) {
        auto made = std::make_unique<RosterCard>(QStringLiteral(VIRNAK_ASSET_DIR), l10n::Lang::En,
                                                 Character(QStringLiteral("c1"), QStringLiteral("Ann"), CharacterGender::female),
                                                 position, false, character::RosterCardActions{});
        made->resize(500, 108);
        return made;
    }

    // Sends the events straight to the widget, so no real pointer is needed. sendEvent delivers at
    // once and does not take ownership, so the events can live on the stack.
    static void hover(QWidget& widget, bool in) {
        if (in) {
            QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
            QApplication::sendEvent(&widget, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(&widget, &leave);
        }
    }

    base::ManualClock clock;
};

TEST_F(CharacterMotionTest, aCardFadesInAndRisesWhenFirstShownLaterCardsLater) {
    for (const int position : {0, 3}) {
        auto c = card(position);
        c->show();
        ASSERT_NE(c->motionEffect(), nullptr);
        // The clock has not moved since show(), so these are the exact starting values.
        EXPECT_EQ(c->motionEffect()->opacity(), 0);
        EXPECT_EQ(c->motionEffect()->offsetY(), RosterCard::kRise);
        // The time comes from the card's own position, so the same checks hold for both cards
        // although their entrances differ in length.
        advance(RosterCard::entranceMs(position) / 2);
        EXPECT_GT(c->motionEffect()->opacity(), 0.5) << "easing out: most of the way at half time";
        EXPECT_LT(c->motionEffect()->opacity(), 1);
        // Two integer halves can lose a millisecond when the length is odd; the extra 16 ms make
        // up for it and carry the clock past the end.
        advance(RosterCard::entranceMs(position) / 2 + 16);
        EXPECT_EQ(c->entrance(), 1) << position;
        EXPECT_EQ(c->motionEffect(), nullptr) << "a card at rest draws without the effect";
    }
}

TEST_F(CharacterMotionTest, thePulseRunsUpAndBackWithoutEnd) {
    auto c = card(0);
    c->show();
    // One way takes kPulseMs. The checks fall at about 1, 1.5, 2 and 2.5 times that length, which
    // gives 1, 0.5, 0 and 0.5 again. The two extra 16 ms add up to 32 by the end, which the
    // tolerances absorb.
    advance(RosterCard::kPulseMs + 16);
    EXPECT_NEAR(c->pulse(), 1, 0.01);
    advance(RosterCard::kPulseMs / 2);
    EXPECT_NEAR(c->pulse(), 0.5, 0.05) << "on its way back";
    advance(RosterCard::kPulseMs / 2 + 16);
    EXPECT_NEAR(c->pulse(), 0, 0.01);
    advance(RosterCard::kPulseMs / 2);
    EXPECT_NEAR(c->pulse(), 0.5, 0.05) << "and up again";
}

TEST_F(CharacterMotionTest, hoverGrowsTheCardAndStrengthensItsGlowOver180ms) {
    auto c = card(0);
    c->show();
    // The entrance has to be over first, as it also works through the motion effect; the scale and
    // opacity checked below then come from the hover alone.
    advance(RosterCard::entranceMs(0) + 16);
    hover(*c, true);
    advance(RosterCard::kHoverMs / 2);
    EXPECT_NEAR(c->hover(), 0.5, 0.1);
    advance(RosterCard::kHoverMs / 2 + 16);
    EXPECT_EQ(c->hover(), 1);
    // A card at rest has no effect, so the hover has to bring one back, and the end of this test
    // checks that it is dropped again.
    ASSERT_NE(c->motionEffect(), nullptr);
    EXPECT_DOUBLE_EQ(c->motionEffect()->scale(), RosterCard::kHoverScale);
    EXPECT_DOUBLE_EQ(c->motionEffect()->opacity(), 1);
    // The pulse keeps running under the hover, so the expected value uses its current state: a
    // pulse of 0.5 gives 0.24 + 0.02 = 0.26.
    EXPECT_DOUBLE_EQ(c->glowOpacity(), 0.24 + 0.04 * c->pulse());
    EXPECT_DOUBLE_EQ(c->glowBlur(), 22);
    hover(*c, false);
    advance(RosterCard::kHoverMs + 16);
    EXPECT_EQ(c->hover(), 0);
    EXPECT_DOUBLE_EQ(c->glowBlur(), 14);
    EXPECT_EQ(c->motionEffect(), nullptr);
}

TEST_F(CharacterMotionTest, underReducedMotionCardsAppearAtOnceAndThePulseStandsAt042) {
    // Set before the card is made and shown, so that its entrance never begins.
    ui::Motion::setReducedOverride(true);
    auto c = card(2);
    c->show();
    // No time has passed since show(), so a value of 1 means that the entrance was skipped, not
    // that it ran quickly.
    EXPECT_EQ(c->entrance(), 1);
    EXPECT_EQ(c->motionEffect(), nullptr);
    // A long stretch of time shows that the pulse is held still; a running one would hardly be at
    // exactly 0.42 afterwards.
    advance(5000);
    EXPECT_EQ(c->pulse(), 0.42);
}

TEST_F(CharacterMotionTest, theFormSpriteSwapsWithAFadeAndAGrowthOver320ms) {
    // The sprites are allocated with new because the switcher takes them over as its children and
    // deletes the outgoing one itself.
    auto* male = new character::CharacterBaseSprite(QStringLiteral(VIRNAK_ASSET_DIR), CharacterGender::male, {}, true);
    SpriteSwitcher switcher(male);
    switcher.resize(400, 400);
    switcher.show();
    auto* female = new character::CharacterBaseSprite(QStringLiteral(VIRNAK_ASSET_DIR), CharacterGender::female, {}, true);
    switcher.switchTo(female);
    EXPECT_EQ(switcher.current(), female);
    ASSERT_EQ(switcher.outgoing(), male);
    // graphicsEffect() returns the base class, and the cast gives null for a missing effect or one
    // of another type, so both are asserted before use.
    auto* in = dynamic_cast<FadeScaleEffect*>(female->graphicsEffect());
    auto* out = dynamic_cast<FadeScaleEffect*>(male->graphicsEffect());
    ASSERT_TRUE(in && out);
    EXPECT_EQ(in->opacity(), 0);
    EXPECT_DOUBLE_EQ(in->scale(), SpriteSwitcher::kIncomingScale);
    EXPECT_EQ(out->opacity(), 1);
    // Three quarters of the way is a point where the incoming scale lies above its final 1. At the
    // end it has come back and the effect is gone, so the overshoot can only be seen in between.
    advance(SpriteSwitcher::kSwitchMs * 3 / 4);
    EXPECT_GT(in->scale(), 1) << "the incoming sprite overshoots slightly";
    EXPECT_LT(in->scale(), 1.03);
    EXPECT_LT(out->opacity(), 0.6);
    advance(SpriteSwitcher::kSwitchMs / 4 + 16);
    EXPECT_EQ(switcher.outgoing(), nullptr);
    EXPECT_EQ(female->graphicsEffect(), nullptr);
    // The old sprite is no longer outgoing() by now, but it is still a child until its deferred
    // deletion is carried out. Outside a running event loop Qt does that only when this event type
    // is sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(switcher.findChildren<character::CharacterBaseSprite*>().size(), 1);
}

TEST_F(CharacterMotionTest, aSwapDuringASwapEndsTheFirstAtOnce) {
    auto* first = new character::CharacterBaseSprite(QStringLiteral(VIRNAK_ASSET_DIR), CharacterGender::male, {}, true);
    SpriteSwitcher switcher(first);
    switcher.resize(400, 400);
    auto* second = new character::CharacterBaseSprite(QStringLiteral(VIRNAK_ASSET_DIR), CharacterGender::female, {}, true);
    auto* third = new character::CharacterBaseSprite(QStringLiteral(VIRNAK_ASSET_DIR), CharacterGender::male, {}, true);
    switcher.switchTo(second);
    advance(100);
    // The first swap is still under way here. The second sprite becomes the outgoing one at once
    // and the first gives up that role, so no more than two sprites take part in a fade.
    switcher.switchTo(third);
    EXPECT_EQ(switcher.outgoing(), second);
    advance(SpriteSwitcher::kSwitchMs + 16);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Looks at the children themselves, because a sprite that was cut off in the middle of its
    // fade could stay behind without showing up in outgoing().
    const auto left = switcher.findChildren<character::CharacterBaseSprite*>();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.front(), third);
}

TEST_F(CharacterMotionTest, aGenderCardMovesBetweenItsLooksAndOnlyTheFormChangesItsChoice) {
    // Both modes must reach the same end state, so the final checks are shared; only the look at
    // the way there is limited to full motion.
    for (const bool reduced : {false, true}) {
        ui::Motion::setReducedOverride(reduced);
        GenderCard male(QStringLiteral("Male"), QColor(88, 217, 246));
        GenderCard female(QStringLiteral("Female"), QColor(199, 131, 255));
        // The first setSelected on a new card applies its look without animating. Only a later
        // change, as below, moves gradually.
        male.setSelected(true);
        female.setSelected(false);
        EXPECT_EQ(male.selection(), 1) << "the first look is there at once";
        EXPECT_EQ(male.dotOpacity(), 1);

        male.setSelected(false);
        female.setSelected(true);
        if (!reduced) {
            // Both animations start together, and at half of kDotMs each is still between its
            // ends. The further kLookMs below makes kDotMs / 2 + kLookMs in total, by which both
            // must have finished.
            advance(GenderCard::kDotMs / 2);
            EXPECT_GT(female.selection(), 0);
            EXPECT_LT(female.selection(), 1);
            EXPECT_GT(female.dotOpacity(), 0);
            EXPECT_LT(female.dotOpacity(), 1);
            advance(GenderCard::kLookMs);
        }
        EXPECT_EQ(female.selection(), 1) << reduced;
        EXPECT_EQ(female.dotOpacity(), 1);
        EXPECT_EQ(male.selection(), 0);
        EXPECT_EQ(male.dotOpacity(), 0);
        EXPECT_TRUE(female.isChecked()) << "announced as selected";
        EXPECT_FALSE(male.isChecked());
    }
    // A tap reports the click but leaves the state to the form (which ignores taps while it saves).
    GenderCard card(QStringLiteral("Male"), QColor(88, 217, 246));
    // mouseClick without a position aims at the centre of the widget, so the card needs a real
    // size.
    card.resize(160, 60);
    card.setSelected(false);
    int clicks = 0;
    QObject::connect(&card, &QAbstractButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(&card, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // A checkable button normally toggles itself when clicked. The card must not, so its state
    // changes through setSelected alone.
    EXPECT_FALSE(card.isChecked());
    EXPECT_EQ(card.selection(), 0);
}

TEST_F(CharacterMotionTest, theErrorBoxFadesInCrossFadesToANewTextAndFadesOut) {
    for (const bool reduced : {false, true}) {
        ui::Motion::setReducedOverride(reduced);
        QWidget panel;
        // The panel owns the holder and deletes it at the end of each round. The 180 is the fade's
        // length, and `settle` below has to use the same number.
        auto* holder = new CrossFadeBox(new QLabel, 180, &panel);
        holder->resize(300, 40);
        panel.show();
        EXPECT_FALSE(holder->isVisible()) << "hidden without a text";
        // Finishes the fade that is running. With full motion it first checks that there is one,
        // so a change that jumped would fail; with reduced motion nothing may be left to wait for,
        // so the clock stays where it is.
        const auto settle = [&] {
            if (reduced) return;
            EXPECT_LT(holder->progress(), 1);
            advance(180 + 16);
        };

        holder->setText(QStringLiteral("Name taken"));
        EXPECT_TRUE(holder->isVisible());
        settle();
        EXPECT_EQ(holder->progress(), 1);
        EXPECT_EQ(holder->box()->graphicsEffect(), nullptr) << "at rest the box draws directly";

        holder->setText(QStringLiteral("Slots full"));
        // The box already holds the new text when the cross-fade begins, so code that reads it
        // never sees the old one.
        EXPECT_EQ(holder->box()->text(), "Slots full");
        EXPECT_EQ(holder->fadingOut(), !reduced) << "the old text fades out over the new one";
        settle();
        EXPECT_FALSE(holder->fadingOut());

        // nullopt means that there is no text. The holder may hide only after the fade, or the old
        // message would vanish abruptly.
        holder->setText(std::nullopt);
        EXPECT_EQ(holder->isVisible(), !reduced) << "stays while the old text fades out";
        settle();
        EXPECT_FALSE(holder->isVisible());
    }
}

TEST_F(CharacterMotionTest, thePoseReadoutCrossFadesWhenItsActionOrDirectionChanges) {
    // 1100 ms into the loop: idle facing s; 20 ms later the run facing ssw begins.
    character::CharacterBaseSprite sprite(QStringLiteral(VIRNAK_ASSET_DIR), CharacterGender::male, {}, true, 1100);
    EXPECT_FALSE(sprite.fadingReadout().has_value()) << "the first readout is simply there";
    // 1100 + 40 = 1140 ms, which is 20 ms past the change at 1120. The fade has therefore just
    // begun, and the readout it replaces is still there.
    advance(40);
    ASSERT_EQ(sprite.pose().action, character::CharacterPreviewAction::run);
    ASSERT_TRUE(sprite.fadingReadout().has_value());
    EXPECT_EQ(sprite.fadingReadout()->action, character::CharacterPreviewAction::idle);
    EXPECT_LT(sprite.readoutFade(), 1);
    // The run goes on to further frames during this time. Only a new action or direction may start
    // another fade, so none is left at the end.
    advance(character::CharacterBaseSprite::kReadoutFadeMs + 16);
    EXPECT_FALSE(sprite.fadingReadout().has_value()) << "the run's next frames keep the readout";
    EXPECT_EQ(sprite.readoutFade(), 1);

    // Turning reduced motion on puts the sprite on its first pose at once, readout included.
    ui::Motion::setReducedOverride(true);
    // The clock does not move after this call, so the idle pose and the finished readout come from
    // the switch itself and not from time that passed.
    sprite.updateMotion();
    EXPECT_EQ(sprite.pose().action, character::CharacterPreviewAction::idle);
    EXPECT_FALSE(sprite.fadingReadout().has_value());
    EXPECT_EQ(sprite.readoutFade(), 1);
}

}  // namespace

namespace {

/// The form's sprite in mid-swing, with its soft scan line, motes, slash and overlays, written to the
/// build tree to be looked at.
TEST_F(CharacterMotionTest, screenshotOfTheSpriteInMidSwing) {
    for (const CharacterGender gender : {CharacterGender::male, CharacterGender::female}) {
        // 2080 ms into the loop the first attack begins; 300 ms later the slash is at its widest.
        character::CharacterBaseSprite sprite(QStringLiteral(VIRNAK_ASSET_DIR), gender, {}, true, 2380);
        sprite.resize(420, 420);
        // The image is filled with a dark colour first because the render below draws children
        // without the window background, so whatever the sprite leaves transparent shows this
        // fill.
        QImage shot(sprite.size(), QImage::Format_ARGB32_Premultiplied);
        shot.fill(QColor(8, 16, 24));
        // render() paints a widget that was never shown, so no window is needed. The start time
        // given to the constructor has already put the sprite in its attack pose.
        sprite.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(sprite.pose().action, character::CharacterPreviewAction::attack);
        QDir dir(QStringLiteral(VIRNAK_ENTRY_SCREENSHOT_DIR));
        // Creates the directory itself, with its parents, if it is not there yet; QImage::save
        // does not create directories and would fail.
        dir.mkpath(QStringLiteral("."));
        // Each gender has its own file name, so the second round does not overwrite the picture of
        // the first.
        const QString file = dir.filePath(gender == CharacterGender::male ? QStringLiteral("preview_sprite_swing_male.png")
                                                                          : QStringLiteral("preview_sprite_swing_female.png"));
        EXPECT_TRUE(shot.save(file)) << file.toStdString();
    }
}

}  // namespace
