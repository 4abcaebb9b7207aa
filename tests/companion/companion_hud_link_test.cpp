// The companion on the HUD: narration's subtitle and the voice state reach the HUD over a real game,
// and the HUD's dismissal and spoken guide go back to the companion's own services. The companion
// speaks Korean here: narration in other languages goes through the chat-completion service first.
#include <gtest/gtest.h>

#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include "base/event_loop.h"
#include "features/game/hud/companion_game_bridge.h"
#include "features/game/hud/companion_hud_link.h"
#include "features/game/hud/game_hud_overlay.h"
#include "features/game/hud/hud_messages.h"
#include "game/game_fixture.h"
#include "scripted_speech.h"
#include "services/narration/narration_bubble.h"
#include "services/narration/narration_controller.h"
#include "services/voice/eluma_voice_controller.h"
#include "storage/in_memory_key_value_store.h"

namespace {

// Runs the companion's voice, subtitle bubble and narration controller against a real game and HUD
// overlay, with scripted speech and a manual clock. The fixture writes a one-rule YAML file,
// builds the controller, and joins voice and bubble to the overlay through the link. Subtitles and
// voice state go out to the overlay, while dismissals and spoken lines come back. Work posted to
// the event loop has to be drained first, so the tests settle before they look at the card or the
// spoken lines.
constexpr const char* kRules = R"(
version: 1
rules:
  - id: welcome
    trigger: game_enter
    say: 어서 와, {name}!
    once: true
)";

class CompanionHudLinkTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The file is written and closed before the controller gets its path, so the rules are
        // complete on disk whenever they are read.
        QFile asset(dir.filePath(QStringLiteral("narration.yaml")));
        ASSERT_TRUE(asset.open(QIODevice::WriteOnly));
        asset.write(kRules);
        asset.close();
        makeGame();
        // The controller's last callback dereferences source, so source has to be filled before
        // narration is built.
        source.emplace(*game);
        narration.emplace(companion::NarrationController::Dependencies{
            voice, bubble, preferences, clock, clock, assistantOn, network, dir.filePath(QStringLiteral("narration.yaml")),
            dir.filePath(QStringLiteral("support")), QUrl(QStringLiteral("http://127.0.0.1:9")), false,
            [] { return false; }, [this]() -> companion::NarrationGame* { return &*source; }});
        host.resize(900, 600);
        // The overlay needs the link at construction, so the link starts without a parent. It is
        // handed to the overlay afterwards, and host then deletes both through Qt's parent chain.
        link = new hud::CompanionHudLink(voice, bubble);
        overlay = new hud::GameHudOverlay(*game, l10n::Lang::En, {}, &link->link(), &host);
        link->setParent(overlay);
        overlay->resize(host.size());
        host.show();
        settle();
    }

    void TearDown() override {
        // A playback that a test left held is completed here, so the task waiting for it can end
        // before the members it uses are destroyed.
        if (speech.held) speech.held->complete(true);
        settle();
    }

    void settle() {
        // A handler run by one flush may post more events, so several passes are made. Eight is a
        // fixed number, not a wait until the queue is empty.
        for (int i = 0; i < 8; ++i) base::flushPostedEvents();
    }

    // Looks the card up again at each call, because it comes and goes with the subtitle. The
    // result is null when there is no card.
    hud::NarrationSubtitleCard* card() const {
        return dynamic_cast<hud::NarrationSubtitleCard*>(
            overlay->findChild<QWidget*>(QStringLiteral("narration-subtitle-card")));
    }

    QTemporaryDir dir;
    QNetworkAccessManager network;
    companion_test::ScriptedSpeech speech;
    storage::InMemoryKeyValueStore preferences;
    base::ValueNotifier<bool> assistantOn{true};
    companion::ElumaVoiceController voice{{speech, preferences, clock, clock, assistantOn, QStringLiteral("ko")}};
    companion::NarrationBubble bubble{clock};
    std::optional<hud::GameNarrationSource> source;
    std::optional<companion::NarrationController> narration;
    // Declared after voice and bubble and so destroyed before them: the overlay and the link go
    // while the services they are tied to still exist.
    QWidget host;
    hud::CompanionHudLink* link = nullptr;
    hud::GameHudOverlay* overlay = nullptr;
};

TEST_F(CompanionHudLinkTest, theGameEnterNarrationShowsItsSubtitleOnTheHudWhileTheVoiceSpeaks) {
    // Keeps the line playing until the test completes it; otherwise the speaking state could be
    // over before it is checked.
    speech.holdPlayback = true;
    EXPECT_TRUE(link->link().voiceIdle.value());
    // The task is kept, not waited for: the playback ends only when the test completes it below,
    // so waiting here would block.
    auto entering = narration->onGameEnter(QStringLiteral("c1"), *source);
    settle();

    ASSERT_NE(card(), nullptr) << "the narration's subtitle reached the HUD";
    EXPECT_EQ(card()->text(), QStringLiteral("어서 와, Tester!"));
    EXPECT_EQ(speech.spoken, QStringList{QStringLiteral("어서 와, Tester!")});
    EXPECT_FALSE(link->link().voiceIdle.value()) << "the companion is speaking";

    speech.held->complete(true);
    settle();
    EXPECT_TRUE(link->link().voiceIdle.value());

    // The bubble's own timer takes the subtitle off the HUD.
    clock.advance(companion::NarrationBubble::durationMs(QStringLiteral("어서 와, Tester!")) + 1);
    settle();
    EXPECT_EQ(card(), nullptr);
    EXPECT_FALSE(link->link().subtitle.value());
}

TEST_F(CompanionHudLinkTest, swipingTheSubtitleAwayHidesTheNarrationItself) {
    bubble.show(QStringLiteral("The wolves are near the river."));
    settle();
    hud::NarrationSubtitleCard* shown = card();
    ASSERT_NE(shown, nullptr);
    const QPointF at(20, 20);
    QMouseEvent press(QEvent::MouseButtonPress, at, shown->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(shown, &press);
    // The pointer ends ten pixels further down than the dismiss distance, so the swipe clearly
    // counts.
    const QPointF away = at + QPointF(0, hud::NarrationSubtitleCard::kDismissDistance + 10);
    // In a move event no button is the cause but the left one is still held; in the release it is
    // the reverse.
    QMouseEvent move(QEvent::MouseMove, away, shown->mapToGlobal(away), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(shown, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, away, shown->mapToGlobal(away), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(shown, &release);
    settle();

    EXPECT_FALSE(bubble.current().value()) << "the HUD's dismissal reached the narration bubble";
    EXPECT_EQ(card(), nullptr);
    // The next line shows again (a new serial).
    bubble.show(QStringLiteral("Again."));
    settle();
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->text(), QStringLiteral("Again."));
}

TEST_F(CompanionHudLinkTest, theHudsSpokenLineGoesToTheCompanionsVoice) {
    ASSERT_TRUE(link->link().speak);
    link->link().speak(QStringLiteral("Open the settings to set up auto hunting."));
    settle();
    EXPECT_EQ(speech.spoken, QStringList{QStringLiteral("Open the settings to set up auto hunting.")});
    // The line is English and so is the overlay, yet it is spoken as "ko": the language comes from
    // the voice controller, not from the text or the HUD.
    EXPECT_EQ(speech.spokenLangs, QStringList{QStringLiteral("ko")});
}

}  // namespace
