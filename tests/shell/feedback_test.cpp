/*
 * Checks which sounds the interface makes, by comparing the recorded cues in order. The feedback
 * tests call UiFeedback directly and end frames by hand, because close() holds its sound until the
 * frame ends and an open() in the same frame replaces it. The shell tests meet the same rules
 * through dialogs, sheets and taps. The tap effect tests add a press animation, moved on by a
 * clock that the test advances itself.
 */
#include "shell_fixture.h"

#include "ui/button.h"
#include "ui/global_tap_sound.h"
#include "ui/tap_effect.h"

namespace {

using game_audio::AudioCue;
using shell_test::FeedbackTest;
using shell_test::pump;
using shell_test::ShellTest;
using app::UiFeedback;
using app::UiFeedbackKind;

TEST_F(FeedbackTest, eachKindPlaysItsCueAndSilentNothing) {
    const std::vector<std::pair<UiFeedbackKind, std::optional<AudioCue>>> table{
        {UiFeedbackKind::open, AudioCue::uiOpen},       {UiFeedbackKind::close, AudioCue::uiClose},
        {UiFeedbackKind::tap, AudioCue::uiClick},       {UiFeedbackKind::toggle, AudioCue::uiClick},
        {UiFeedbackKind::confirm, AudioCue::uiConfirm}, {UiFeedbackKind::cancel, AudioCue::uiCancel},
        {UiFeedbackKind::error, AudioCue::uiError},     {UiFeedbackKind::silent, std::nullopt},
    };
    // The cues are compared before the frame ends, so trigger() has to sound at once even for the
    // close kind, unlike UiFeedback::close(), which waits.
    for (const auto& [kind, cue] : table) {
        cues.clear();
        UiFeedback::trigger(kind);
        EXPECT_EQ(cues, cue ? std::vector<AudioCue>{*cue} : std::vector<AudioCue>{}) << int(kind);
        // Gives the next kind a fresh frame, so an open or close in this one cannot affect it.
        ui::Frame::end();
    }
}

TEST_F(FeedbackTest, silentDoesNotCountAsNavigation) {
    UiFeedback::trigger(UiFeedbackKind::silent);
    EXPECT_FALSE(UiFeedback::navigatedThisFrame());
    UiFeedback::trigger(UiFeedbackKind::confirm);
    // A confirm sounds but does not count as navigation either.
    EXPECT_FALSE(UiFeedback::navigatedThisFrame());
}

TEST_F(FeedbackTest, anOpenAndACloseInOneFrameGiveOneOpenSoundInEitherOrder) {
    UiFeedback::open();
    UiFeedback::close();
    ui::Frame::end();
    EXPECT_EQ(cues, std::vector<AudioCue>{AudioCue::uiOpen});
    // One more frame end puts the first round's flags behind before the reverse order is tried.
    ui::Frame::end();

    cues.clear();
    // The close is still waiting when the open arrives, so the open can drop it although it came
    // second.
    UiFeedback::close();
    UiFeedback::open();
    ui::Frame::end();
    EXPECT_EQ(cues, std::vector<AudioCue>{AudioCue::uiOpen});
}

TEST_F(FeedbackTest, aCloseSoundsAtTheEndOfItsFrameAndTheFlagsLastOneFrame) {
    UiFeedback::close();
    // Nothing sounds yet, since an open could still follow in this frame; the navigation flag is
    // already up.
    EXPECT_TRUE(cues.empty());
    EXPECT_TRUE(UiFeedback::navigatedThisFrame());
    ui::Frame::end();
    EXPECT_EQ(cues, std::vector<AudioCue>{AudioCue::uiClose});
    ui::Frame::end();
    EXPECT_FALSE(UiFeedback::navigatedThisFrame());
    UiFeedback::open();
    ui::Frame::end();
    UiFeedback::close();  // a frame later: sounds
    ui::Frame::end();
    // One close from the first frame and one from here: the open in between ended with its own
    // frame and could not swallow it.
    EXPECT_EQ(count(AudioCue::uiClose), 2);
}

TEST_F(ShellTest, theFirstPageIsSilentAndADialogSoundsOpenThenClose) {
    start();
    // Showing the first page must not sound like opening something.
    EXPECT_EQ(count(AudioCue::uiOpen), 0);
    navigator().showDialog(new QWidget, QStringLiteral("d"));
    EXPECT_EQ(cues, std::vector<AudioCue>{AudioCue::uiOpen});
    pump();
    navigator().pop();
    pump();
    EXPECT_EQ(cues, (std::vector<AudioCue>{AudioCue::uiOpen, AudioCue::uiClose}));
}

TEST_F(ShellTest, replacingOneSheetByAnotherSoundsOnlyTheOpen) {
    start();
    navigator().showModalBottomSheet(new QWidget, QStringLiteral("a"));
    pump();
    cues.clear();
    // No pump() between the pop and the next sheet, so both fall into one frame and the close
    // gives way to the open.
    navigator().pop();
    navigator().showModalBottomSheet(new QWidget, QStringLiteral("b"));
    pump();
    EXPECT_EQ(cues, std::vector<AudioCue>{AudioCue::uiOpen});
}

TEST_F(ShellTest, aTapOnAButtonClicksButATapThatOpensADialogOnlyOpens) {
    start();
    auto* plain = new ui::Button(QStringLiteral("plain"));
    auto* opener = new ui::Button(QStringLiteral("opener"));
    auto* box = new QWidget;
    plain->setParent(box);
    opener->setParent(box);
    plain->setGeometry(0, 0, 100, 40);
    opener->setGeometry(0, 100, 100, 40);
    QObject::connect(opener, &QAbstractButton::clicked, [this] { navigator().showDialog(new QWidget); });
    router().push(QStringLiteral("/signup"));
    navigator().push({.kind = ui::RouteKind::page, .name = QStringLiteral("kit")}, box);
    pump();
    // Drops the sounds made by pushing the two pages, so that what follows comes from the taps.
    cues.clear();

    QTest::mouseClick(plain, Qt::LeftButton);
    pump();
    EXPECT_EQ(cues, std::vector<AudioCue>{AudioCue::uiClick});

    cues.clear();
    QTest::mouseClick(opener, Qt::LeftButton);
    pump();
    // The open stands alone, with no click before or after it.
    EXPECT_EQ(cues, std::vector<AudioCue>{AudioCue::uiOpen});
}

TEST_F(ShellTest, aTapOnEmptyBackgroundDoesNotClick) {
    start();
    pump();
    cues.clear();
    // The point hits the page's content itself, where no button takes the tap.
    QTest::mouseClick(navigator().top()->content(), Qt::LeftButton, {}, QPoint(10, 10));
    pump();
    EXPECT_TRUE(cues.empty());
}

// Wraps a plain widget in a 100 by 100 effect with the confirm sound and counts the taps that come
// through.
class TapEffectTest : public FeedbackTest {
protected:
    void SetUp() override {
        FeedbackTest::SetUp();
        // Forces full motion, whatever the machine's setting, since the tests read the scale while
        // it changes.
        ui::Motion::setReducedOverride(false);
        effect = std::make_unique<app::TapEffect>(new QWidget, [this] { ++taps; }, UiFeedbackKind::confirm);
        effect->resize(100, 100);
        effect->show();
    }
    void TearDown() override {
        // Destroyed ahead of the base class's clean-up; left to the member's own destructor, the
        // effect would outlive it.
        effect.reset();
        FeedbackTest::TearDown();
    }

    std::unique_ptr<app::TapEffect> effect;
    int taps = 0;
};

TEST_F(TapEffectTest, shrinksWhileHeldSoundsAtTouchDownAndSpringsBackOnRelease) {
    QTest::mousePress(effect.get(), Qt::LeftButton, {}, QPoint(50, 50));
    // The cue is there while the button is still held, so it belongs to the press and not to the
    // tap.
    EXPECT_EQ(cues, std::vector<AudioCue>{AudioCue::uiConfirm});
    // One step beyond the press time, so the animation has reached its final value.
    clock.advance(app::TapEffect::kPressMs + ui::Motion::kStepMs);
    EXPECT_DOUBLE_EQ(effect->scale(), app::TapEffect::kPressedScale);
    EXPECT_LT(effect->child()->width(), 100);
    QTest::mouseRelease(effect.get(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(taps, 1);
    double peak = 0;
    // Samples the scale every 16 ms to catch its highest point, as the end value alone would hide
    // the overshoot.
    for (int ms = 0; ms < app::TapEffect::kReleaseMs; ms += 16) {
        clock.advance(16);
        peak = std::max(peak, effect->scale());
    }
    // The loop has already covered the release time; this extra step lets the scale settle at
    // exactly 1.
    clock.advance(16);
    EXPECT_GT(peak, 1.0);  // the ease-out-back overshoot
    EXPECT_DOUBLE_EQ(effect->scale(), 1.0);
    EXPECT_EQ(effect->child()->geometry(), QRect(0, 0, 100, 100));
}

TEST_F(TapEffectTest, aPressSlidOffIsCancelledWithoutATap) {
    QTest::mousePress(effect.get(), Qt::LeftButton, {}, QPoint(50, 50));
    // x = 150 lies outside the 100 wide effect, so the release does not count as a tap.
    QTest::mouseRelease(effect.get(), Qt::LeftButton, {}, QPoint(150, 50));
    clock.advance(400);
    EXPECT_EQ(taps, 0);
    EXPECT_DOUBLE_EQ(effect->scale(), 1.0);
}

TEST_F(TapEffectTest, withAnActionItCountsAsATapHandler) {
    EXPECT_TRUE(app::GlobalTapSound::onTapPath(effect.get(), nullptr));
    // An empty callback leaves the effect without an action, so a tap there is not taken as
    // handled.
    app::TapEffect bare(new QWidget, {});
    EXPECT_FALSE(app::GlobalTapSound::onTapPath(&bare, nullptr));
}

}  // namespace
