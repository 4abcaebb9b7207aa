// The HUD's layers on a game object that is not running (its notifiers are set by hand): toasts and
// the zone banner on time, the messages, the top bar's badges, the refused-skill notice and the
// one-time auto-setup coach mark with its spoken guide.
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <QTest>
#include <gtest/gtest.h>

#include "base/manual_clock.h"
#include "features/game/hud/coach_mark.h"
#include "features/game/hud/design/hud_icon_button.h"
#include "features/game/hud/design/hud_status_chip.h"
#include "features/game/hud/game_control_pad.h"
#include "features/game/hud/game_hud_overlay.h"
#include "features/game/hud/hud_messages.h"
#include "features/game/hud/party_buff_chip.h"
#include "features/game/hud/player_block.h"
#include "features/game/hud/reward_toast_layer.h"
#include "features/game/hud/top_bar.h"
#include "features/game/hud/voice_ui_registry.h"
#include "loaded_game.h"
#include "support/frame_pump.h"
#include "ui/frame.h"
#include "ui/motion.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"

namespace {

/// The buff chips shown (the widgets have no meta-object of their own).
QList<hud::PartyBuffChip*> buffChips(hud::GameHudOverlay& hud) {
    QList<hud::PartyBuffChip*> chips;
    // Chips come in the order of the row's children, and the blinking test relies on this when it
    // takes `chips[0]` for the attack buff. `isHidden()` asks whether the chip itself was hidden,
    // whatever the state of its parents.
    for (QWidget* w : hud.topBar()->buffRow()->findChildren<QWidget*>())
        if (auto* chip = dynamic_cast<hud::PartyBuffChip*>(w); chip && !chip->isHidden()) chips << chip;
    return chips;
}

// The real game object and the HUD share one manual clock. Tests write the game's notifiers
// directly, as the running game would, and then look at the widgets. `showHud()` is a separate
// step, so a test can first choose the state that the HUD finds when it is built.
class HudLayers : public testing::Test {
protected:
    void SetUp() override {
        // Comes before the game and the widgets are created, so that nothing starts out on real
        // time.
        ui::Motion::setTimeSource(clock, clock);
        game = std::make_unique<game::IsoHuntGame>(
            game::IsoHuntGameEnv{clock, clock}, [] {}, [](bool, int, int, int) {}, [](int, int) {},
            character::CharacterGender::female, QStringLiteral("Mira"));
        waitForWorld();
        game->pcTitle.setValue(QStringLiteral("Mira (Lv 1)"));
        navigator.resize(960, 540);
        host = new QWidget;
        navigator.push({}, host);
        navigator.show();
    }
    void TearDown() override {
        // Clears the pointer without deleting: the overlay was created with `host` as its parent
        // and is destroyed along with it.
        overlay = nullptr;
        ui::Motion::resetTimeSource();
        ui::Motion::setReducedOverride(std::nullopt);
    }

    /// Lets the world finish loading (a game torn down mid-load leaves its loads behind); the game is
    /// not stepped after that, so the notifiers hold what the tests set.
    void waitForWorld() {
        ASSERT_TRUE(hud_test::waitForLoadedWorld(*game, clock)) << "the world loaded";
        // Loading may already have raised the shield or entered a zone. Both are cleared so that
        // the HUD starts without a spawn badge and the first zone a test sets counts as new.
        game->shieldSec.setValue(0);
        game->zoneKey.setValue(std::nullopt);
    }

    hud::GameHudOverlay& showHud(hud::HudHostActions actions = {}) {
        overlay = new hud::GameHudOverlay(*game, l10n::Lang::En, std::move(actions), &companion, host);
        overlay->show();
        endFrame();
        return *overlay;
    }
    // Completes a frame without moving the clock. The second call is needed because
    // processEvents() does not deliver deferred deletions here, where no event loop is running, so
    // widgets released with deleteLater() would linger and still be found.
    void endFrame() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::Frame::end();
    }
    /// Moves the clock on and draws one frame, as the animations step on frames.
    void advance(int ms) {
        // The clock jumps the whole distance first and a single frame is drawn afterwards, however
        // large `ms` is. The tests therefore split a wait at each moment they want to look at.
        clock.advance(ms);
        testing_support::pumpFrames(1);
    }
    void drop(const char* id, int count) { game->lastDrop.setValue(zone::DropEvent{QString::fromLatin1(id), count}); }
    // Lists the oldest toast first. It reads `overlay`, so the HUD must have been created before.
    QStringList toastIds() const {
        QStringList ids;
        for (const auto& t : overlay->rewardToasts()->toasts()) ids << t.itemId;
        return ids;
    }

    base::ManualClock clock;
    std::unique_ptr<game::IsoHuntGame> game;
    ui::Navigator navigator;
    QWidget* host = nullptr;
    hud::HudCompanionLink companion;
    hud::GameHudOverlay* overlay = nullptr;
};

// The first toast starts at 0 and the second at 1000 ms, and each keeps its own time: fading after
// 2500 ms and gone after 2900 ms. The steps below reach 2499, 2500, 2900 and 3900 ms, and the last
// is 1000 + 2900, the end of the second toast.
TEST_F(HudLayers, rewardToastsComeAndGoOnTime) {
    hud::GameHudOverlay& hud = showHud();
    drop("potion_hp", 1);
    advance(1000);
    drop("material_scrap_part", 3);
    ASSERT_EQ(hud.rewardToasts()->toasts().size(), 2u);
    const auto& first = hud.rewardToasts()->toasts().front();
    EXPECT_EQ(first.chip->findChild<QLabel*>(QStringLiteral("toast-count")), nullptr) << "a count of 1: icon alone";
    const auto& second = hud.rewardToasts()->toasts().back();
    ASSERT_NE(second.chip->findChild<QLabel*>(QStringLiteral("toast-count")), nullptr);
    EXPECT_EQ(second.chip->findChild<QLabel*>(QStringLiteral("toast-count"))->text(), QString::fromUtf8("×3"));
    // From here the list is read afresh for each check, since it changes as toasts leave.
    advance(1499);
    EXPECT_FALSE(hud.rewardToasts()->toasts().front().fading);
    advance(1);
    EXPECT_TRUE(hud.rewardToasts()->toasts().front().fading) << "fading at 2.5 s";
    EXPECT_FALSE(hud.rewardToasts()->toasts().back().fading);
    advance(400);
    EXPECT_EQ(toastIds(), QStringList{QStringLiteral("material_scrap_part")}) << "gone at 2.9 s";
    advance(1000);
    EXPECT_TRUE(hud.rewardToasts()->toasts().empty());
}

// Six drops 100 ms apart take 600 ms, far less than the 2.5 s after which a toast fades. The first
// one can therefore be missing only because five is the limit.
TEST_F(HudLayers, theSixthToastPushesOutTheOldestAndUnknownItemsStillShow) {
    hud::GameHudOverlay& hud = showHud();
    const char* ids[] = {"potion_hp", "potion_run", "potion_crit", "potion_atkspeed", "material_npu_chip", "no_such_item"};
    for (const char* id : ids) {
        drop(id, 2);
        advance(100);
    }
    EXPECT_EQ(toastIds(), (QStringList{"potion_run", "potion_crit", "potion_atkspeed", "material_npu_chip",
                                       "no_such_item"}));
    EXPECT_TRUE(hud.rewardToasts()->toasts().back().chip->isVisible()) << "a placeholder look for an unknown id";
}

TEST_F(HudLayers, toastsFollowThePadToTheOtherEdge) {
    hud::GameHudOverlay& hud = showHud();
    game->controlPadPlacement.setValue(hud::ControlPadPlacement::leftBottom);
    drop("potion_hp", 2);
    // The same widget is followed through the change of side, so the toast must be moved and not
    // replaced.
    const QWidget* chip = hud.rewardToasts()->toasts().front().chip;
    // QRect::right() is x + width - 1, so a margin of 8 in a window 960 wide gives 951.
    EXPECT_EQ(chip->geometry().right(), 960 - 8 - 1) << "right edge with the pad on the left";
    // The position is read without running a frame in between, so the layer has to move its toasts
    // as soon as the placement changes.
    game->controlPadPlacement.setValue(hud::ControlPadPlacement::rightCenter);
    EXPECT_EQ(chip->x(), 8) << "moved to the left edge at once";
}

/// Toasts on the pad's side never lie over the pad's buttons: where the centred column would stand
/// across the pad, it stands beside it.
TEST_F(HudLayers, toastsStandBesideThePadNotOverItsButtons) {
    for (const QSize window : {QSize(960, 540), QSize(1280, 720)}) {
        SCOPED_TRACE(window.height());
        navigator.resize(window);
        hud::GameHudOverlay& hud = showHud();
        // The three toasts arrive at the same moment and form the tallest column this test needs,
        // which makes an overlap with the pad more likely to show.
        for (const char* id : {"potion_hp", "potion_run", "material_scrap_part"}) drop(id, 2);
        endFrame();
        hud::GameControlPad* pad = hud.controlPad();
        ASSERT_NE(pad, nullptr);
        // Button, pad and toasts have different parents. All rectangles are mapped to the HUD's
        // coordinates, as comparing them otherwise would mean nothing.
        const QRect hide(pad->closeButton()->mapTo(&hud, QPoint(0, 0)), pad->closeButton()->size());
        // The pad's box may have fractional edges. toAlignedRect() rounds outwards, so a toast
        // that touches even part of a pixel of the pad counts as an overlap.
        const QRect box = pad->box().toAlignedRect().translated(pad->mapTo(&hud, QPoint(0, 0)));
        for (const auto& toast : hud.rewardToasts()->toasts()) {
            const QRect chip(toast.chip->mapTo(&hud, QPoint(0, 0)), toast.chip->size());
            EXPECT_FALSE(chip.intersects(hide)) << "clear of the Hide controls button";
            EXPECT_FALSE(chip.intersects(box)) << "clear of the pad";
            // Moving sideways must not become moving away: in the 540 high window the centre has
            // to stay between 210 and 330, in the 720 high one between 300 and 420.
            EXPECT_NEAR(chip.center().y(), window.height() / 2, 60) << "still about the middle of the screen";
        }
        // The host page is reused for the second window size, so the first HUD must be gone before
        // `showHud()` builds another. Otherwise two overlays would listen to the same game.
        delete overlay;
        overlay = nullptr;
        endFrame();
    }
}

// A banner is fully shown for 2200 ms, then fades for 450 ms and is removed at 2650 ms.
// `bannerVisible()` turns false when the fade begins, while `shownKey()` holds its value until the
// removal.
TEST_F(HudLayers, theZoneBannerComesAndGoesOnTime) {
    hud::GameHudOverlay& hud = showHud();
    hud::ZoneBannerLayer& banner = *hud.zoneBanner();
    game->zoneKey.setValue(QStringLiteral("safe"));
    ASSERT_TRUE(banner.shownKey());
    EXPECT_TRUE(banner.bannerVisible());
    const QRect box = banner.banner()->geometry();
    EXPECT_NEAR(box.x() + box.width() / 2.0, 480, 1);
    // The banner sits at 19% of the height it leaves free. One 40 px high would start at int(0.19
    // * 500) = 95.
    EXPECT_EQ(box.top(), int(0.19 * (540 - box.height())));
    EXPECT_GE(box.width(), 188);
    EXPECT_LE(box.width(), 300);
    advance(2199);
    EXPECT_TRUE(banner.bannerVisible());
    advance(1);
    EXPECT_FALSE(banner.bannerVisible()) << "fading from 2.2 s";
    // The first banner is in the middle of its fade here. Clearing the zone must not cut the fade
    // short, so the key is still set.
    game->zoneKey.setValue(std::nullopt);
    EXPECT_TRUE(banner.shownKey()) << "leaving every zone neither shows nor hides a banner";
    game->zoneKey.setValue(QStringLiteral("mystery_zone"));
    EXPECT_TRUE(banner.bannerVisible()) << "a new zone while fading comes back at once";
    EXPECT_EQ(banner.bannerText(), QStringLiteral("mystery_zone")) << "a key without a place shows as itself";
    // Counted from the second zone, whose arrival started the full 2650 ms again. Had the old
    // banner's time gone on, this one would have been removed after 450 ms.
    advance(2649);
    EXPECT_TRUE(banner.shownKey());
    advance(1);
    EXPECT_FALSE(banner.shownKey()) << "removed at 2.65 s";
}

// The accessors return null while there is nothing to show, so a message exists exactly as long as
// its value does. No frame is run between setting a value and the check: the layer reacts to the
// notifier directly.
TEST_F(HudLayers, messagesAndTheSpawnBadgeShowWhileTheirValuesHold) {
    hud::GameHudOverlay& hud = showHud();
    EXPECT_EQ(hud.spawnBadge(), nullptr);
    game->shieldSec.setValue(1);
    ASSERT_NE(hud.spawnBadge(), nullptr);
    EXPECT_EQ(hud.spawnBadge()->label(), QString::fromUtf8("🛡 1s protection"));
    EXPECT_EQ(hud.spawnBadge()->y(), 96);
    game->shieldSec.setValue(0);
    EXPECT_EQ(hud.spawnBadge(), nullptr);

    game->partyError.setValue(QStringLiteral("Party is full (max 32)"));
    game->tradeToast.setValue(QStringLiteral("Trade completed"));
    ASSERT_NE(hud.partyErrorMessage(), nullptr);
    ASSERT_NE(hud.tradeMessage(), nullptr);
    EXPECT_LT(hud.partyErrorMessage()->y(), hud.tradeMessage()->y()) << "both at once, in their two places";
    EXPECT_LE(hud.partyErrorMessage()->width(), 420);
    game->partyError.setValue(std::nullopt);
    EXPECT_EQ(hud.partyErrorMessage(), nullptr);
}

TEST_F(HudLayers, aRefusedSkillShowsItsTextForOneSecondAndSuccessShowsNothing) {
    showHud();
    // The success comes first, while no snack bar can be left over from a refusal.
    game->lastSkillResult.setValue(zone::SkillResEvent{QStringLiteral("skill_plasma_shot"), true, {}});
    EXPECT_EQ(navigator.currentSnackBar(), nullptr);
    game->lastSkillResult.setValue(zone::SkillResEvent{QStringLiteral("skill_plasma_shot"), false, QStringLiteral("no_mp")});
    ASSERT_NE(navigator.currentSnackBar(), nullptr);
    EXPECT_EQ(navigator.currentSnackBar()->objectName(), QStringLiteral("skill-refused-snack-bar"));
    // Half a second longer than the snack bar is meant to stay, which leaves time for it to
    // disappear completely.
    advance(1500);
    EXPECT_EQ(navigator.currentSnackBar(), nullptr);
}

TEST_F(HudLayers, theMenuBadgeCountsUnspentPointsAndTheBlockToggles) {
    hud::GameHudOverlay& hud = showHud();
    hud::HudIconButton* menu = hud.topBar()->menuButton();
    EXPECT_TRUE(menu->spec().badge.isEmpty());
    game->lvUpPoints.setValue(zone::LvUpPointsEvent{.points = 3});
    EXPECT_TRUE(menu->spec().active);
    EXPECT_EQ(menu->spec().badge, QStringLiteral("3"));
    // Zero points must give an empty badge and not the text "0", and the button must also lose its
    // active look.
    game->lvUpPoints.setValue(zone::LvUpPointsEvent{.points = 0});
    EXPECT_FALSE(menu->spec().active);
    EXPECT_TRUE(menu->spec().badge.isEmpty());

    EXPECT_NE(hud.findChild<QWidget*>(QStringLiteral("pc-info-collapsed")), nullptr);
    // The click changes the game's flag at once, but the expanded block is looked up only after
    // events have been processed, as the widgets are rebuilt from that flag.
    QTest::mouseClick(hud.topBar()->playerBlock(), Qt::LeftButton);
    EXPECT_TRUE(game->pcInfoExpanded.value());
    QCoreApplication::processEvents();
    EXPECT_NE(hud.findChild<QWidget*>(QStringLiteral("pc-info-expanded")), nullptr);
    auto* line = dynamic_cast<hud::StatHudLine*>(hud.findChild<QWidget*>(QStringLiteral("stat-hud-line")));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->statsText(), QString::fromUtf8("ATK 50 · DEF 0 · CRIT 1% · AS 70 · MS 120"));
    // The bonus counts in tenths of a percent: 50 adds 5, which takes the 1% above to 6%.
    game->lvUpPoints.setValue(zone::LvUpPointsEvent{.critBonus = 50});
    advance(200);
    EXPECT_TRUE(line->statsText().contains(QStringLiteral("CRIT 6%"))) << "the line follows on its 200 ms refresh";
}

// The limit is inclusive: 16 s left is steady and 15 s blinks. The defence buff has far more time
// left and is there to show that two chips appear.
TEST_F(HudLayers, buffChipsBlinkFromFifteenSecondsUnlessMotionIsReduced) {
    hud::GameHudOverlay& hud = showHud();
    game->buffTimers.setValue(game::BuffTimers{.atkSec = 16, .defSec = 40});
    auto chips = buffChips(hud);
    ASSERT_EQ(chips.size(), 2);
    EXPECT_FALSE(chips[0]->blinking()) << "16 s: steady";
    // `chips` is not fetched again, so the countdown has to update the existing widgets. Building
    // new chips each second would restart the blinking.
    game->buffTimers.setValue(game::BuffTimers{.atkSec = 15, .defSec = 39});
    EXPECT_TRUE(chips[0]->blinking());
    advance(250);
    EXPECT_LT(chips[0]->drawnOpacity(), 1.0);
    // Applies to a chip that is already blinking: its opacity must be full at once, with no frame
    // or clock step.
    ui::Motion::setReducedOverride(true);
    EXPECT_DOUBLE_EQ(chips[0]->drawnOpacity(), 1.0);
    // `atkSec` is left out and takes its default, so the attack chip disappears. The list is
    // fetched anew here because the old one may point to a chip that no longer exists.
    game->buffTimers.setValue(game::BuffTimers{.defSec = 38});
    EXPECT_EQ(buffChips(hud).size(), 1);
}

// Raises the hint before any HUD exists, so the overlay meets it when it is built. Whatever the
// companion is told to say is collected in `spoken`, which lets the tests count and compare the
// guide's texts.
class AutoSetupShowcase : public HudLayers {
protected:
    void SetUp() override {
        HudLayers::SetUp();
        companion.speak = [this](const QString& text) { spoken << text; };
        game->autoSetupHint.setValue(true);
    }
    QStringList spoken;
};

TEST_F(AutoSetupShowcase, waitsForTheOnboardingThenShowsOnceWithTheSpokenGuide) {
    game->level.setValue(3);
    // The onboarding flag has not been touched yet, so this check relies on a new game starting
    // with it set.
    hud::GameHudOverlay& hud = showHud();
    EXPECT_FALSE(hud.showcaseStarted()) << "the new-player onboarding comes first";
    game->onboardingPending.setValue(false);
    // The showcase starts on the change of the flag, but the coach mark comes up only at the end
    // of the frame.
    endFrame();
    ASSERT_TRUE(hud.showcaseStarted());
    ASSERT_NE(hud.coachMark(), nullptr);
    EXPECT_EQ(hud.coachMark()->target(), hud.controlPad()->settingsButton());
    EXPECT_EQ(hud.coachMark()->description(), QStringLiteral("Tap to set auto-attack & potions"));
    EXPECT_EQ(spoken, QStringList{hud::GameHudOverlay::autoSetupGuideText(l10n::Lang::En)});

    // A tap beside the highlight dismisses it and lowers the hint; raising it again shows nothing more.
    QTest::mouseClick(hud.coachMark(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(game->autoSetupHint.value());
    endFrame();
    // The hint goes from false to true a second time while the other conditions still hold. The
    // overlay must remember that the showcase has already run, or the mark and the speech would
    // come back.
    game->autoSetupHint.setValue(true);
    endFrame();
    EXPECT_EQ(hud.coachMark(), nullptr);
    EXPECT_EQ(spoken.size(), 1);
}

TEST_F(AutoSetupShowcase, tappingTheHighlightedButtonOpensTheSettings) {
    int opened = 0;
    game->onboardingPending.setValue(false);
    hud::HudHostActions actions;
    actions.openAutoAttackSettings = [&] { ++opened; };
    hud::GameHudOverlay& hud = showHud(actions);
    ASSERT_NE(hud.coachMark(), nullptr);
    // The click goes to the coach mark, which lies over the whole HUD, and not to the settings
    // button. The mark must recognise a tap inside its hole and trigger the button's action
    // itself, then lower the hint as any other tap does.
    QTest::mouseClick(hud.coachMark(), Qt::LeftButton, {}, hud.coachMark()->hole().center().toPoint());
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(game->autoSetupHint.value());
}

// Two obstacles are set before the HUD is built and removed one at a time, to show that the
// showcase looks at all its conditions again and not just at the one that changed.
TEST_F(AutoSetupShowcase, waitsWhilePadIsHiddenOrTheCompanionIsBusy) {
    game->onboardingPending.setValue(false);
    game->controlPadVisible.setValue(false);
    companion.voiceIdle.setValue(false);
    hud::GameHudOverlay& hud = showHud();
    EXPECT_FALSE(hud.showcaseStarted()) << "hidden pad";
    game->controlPadVisible.setValue(true);
    EXPECT_FALSE(hud.showcaseStarted()) << "showing the pad is no trigger, and the companion is busy";
    companion.voiceIdle.setValue(true);
    endFrame();
    ASSERT_TRUE(hud.showcaseStarted()) << "starts when the last obstacle ends";
    EXPECT_EQ(spoken.size(), 1);
}

TEST_F(AutoSetupShowcase, aCompanionBusyAtTheStartGetsTheGuideRetriedEveryHalfSecondThenDropped) {
    game->onboardingPending.setValue(false);
    // Built directly because `showHud()` would also end the frame. The companion has to become
    // busy in the gap between the start of the showcase and the coach mark, which that helper
    // would close.
    overlay = new hud::GameHudOverlay(*game, l10n::Lang::En, {}, &companion, host);
    ASSERT_TRUE(overlay->showcaseStarted());
    companion.voiceIdle.setValue(false);  // she starts speaking before the coach mark comes up
    endFrame();
    EXPECT_NE(overlay->coachMark(), nullptr) << "the coach mark shows anyway";
    // The first attempt is made when the frame ends and fails because the companion is busy. The
    // retries are counted on top of it.
    EXPECT_EQ(overlay->guideAttempts(), 1);
    // 39 retries at 500 ms take 19.5 s, so the count is 1 + 39 = 40. One more half second makes it
    // 41, and the 5 s after that add nothing.
    advance(500 * 39);
    EXPECT_EQ(overlay->guideAttempts(), 40);
    advance(500);
    EXPECT_EQ(overlay->guideAttempts(), 41) << "the 40th retry is the last";
    advance(5000);
    EXPECT_EQ(overlay->guideAttempts(), 41);
    // The companion is free again, but too late: the retries have ended, so the guide must not be
    // spoken long after the coach mark appeared.
    companion.voiceIdle.setValue(true);
    advance(1000);
    EXPECT_TRUE(spoken.isEmpty()) << "given up silently";
}

TEST_F(AutoSetupShowcase, aGuideRetriedWhileBusyIsSpokenOnceTheCompanionIsIdle) {
    game->onboardingPending.setValue(false);
    overlay = new hud::GameHudOverlay(*game, l10n::Lang::En, {}, &companion, host);
    companion.voiceIdle.setValue(false);
    endFrame();
    // Two retries pass while the companion is still busy, well within the limit of 40.
    advance(1000);
    companion.voiceIdle.setValue(true);
    // Enough for one more retry, which finds the companion idle. The guide must be spoken once,
    // with no repeat for the attempts that failed before.
    advance(500);
    EXPECT_EQ(spoken.size(), 1);
}

}  // namespace
