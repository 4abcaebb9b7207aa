// The companion's microphone dock on real widgets under the manual clock: when it shows, what a tap and a
// long press do in each voice state, the notices while the speech models are not ready, its placement,
// and screenshots in the four languages.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "base/event_loop.h"
#include "base/manual_clock.h"
#include "features/game/hud/global_voice_mic_dock.h"
#include "features/game/hud/mic_level_bars.h"
#include "features/game/hud/pulsing_mic_button.h"
#include "features/game/hud/voice_ui_registry.h"
#include "scripted_speech.h"
#include "storage/in_memory_key_value_store.h"
#include "support/frame_pump.h"
#include "ui/frame.h"
#include "ui/motion.h"

using companion::ElumaVoiceController;
using companion::ElumaVoiceState;
using companion_test::ScriptedSpeech;
using hud::GlobalVoiceMicDock;
using hud::MicGame;

namespace {

void pumpDock() { testing_support::pumpFrames(6); }

// Puts the real dock on the real voice controller, with only the speech services scripted. The
// dock takes the models' state from `bootStatus` here, which is separate from `speech.boot`.
class VoiceMicDockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The override is static and outlives the fixture, so TearDown() has to clear it for later
        // tests.
        ui::Motion::setReducedOverride(true);
        root.resize(1280, 560);  // a short window: the compact corner placement
        navigator = new ui::Navigator(&key, &root);
        navigator->resize(root.size());
        navigator->push({}, new QWidget());
        root.show();
        // Set before the dock is built, so that it finds a game from the start.
        gameOn.setValue(1);
        buildDock();
        pumpDock();
    }
    void TearDown() override {
        // The dock goes first, while the root window and the notifiers it was given still exist.
        dock.reset();
        pumpDock();
        ui::Motion::setReducedOverride(std::nullopt);
    }
    void buildDock() {
        // Destroys the old dock before the new one is built; otherwise both would exist under
        // `root` for a moment, listening to the same notifiers.
        dock.reset();
        dock = std::make_unique<GlobalVoiceMicDock>(
            hud::VoiceMicDeps{voice,
                              bootStatus,
                              bootProgress,
                              [this](bool immediate) { starts.append(immediate); },
                              [this] { ++retries; },
                              assistantOn,
                              panelOpen,
                              [this]() -> std::optional<MicGame> {
                                  // No value means that no game is running, and the dock then
                                  // hides its microphone.
                                  if (gameOn.value() == 0) return std::nullopt;
                                  return MicGame{QStringLiteral("c1"),
                                                 [] { return std::optional<QString>(QStringLiteral("[현재 상태] 레벨:3")); },
                                                 [this](const std::vector<game::VoiceIntent>& intents) {
                                                     // front() needs at least one intent; only the first
                                                     // action of a command is recorded.
                                                     executed.push_back(intents.front().action);
                                                     return companion::VoiceCommandResult{{}, true, {}};
                                                 },
                                                 {},
                                                 potionBar,
                                                 padOnLeft};
                              },
                              [this](std::function<void()> changed) {
                                  // Any change of gameOn makes the dock ask for its game again.
                                  // That is how tests get new values of potionBar and padOnLeft
                                  // noticed.
                                  return gameOn.listen([changed](const int&) { changed(); });
                              },
                              [] { return std::optional<nakama::Session>(); },
                              [] { return static_cast<nakama::NakamaClient*>(nullptr); },
                              [this] { return locale; },
                              [this] { return navigator; },
                              clock,
                              clock},
            &root);
        dock->show();
        pumpDock();
    }
    void tap() {
        // A fatal failure here leaves only tap(); the calling test goes on.
        ASSERT_NE(dock->button(), nullptr);
        QTest::mouseClick(dock->button(), Qt::LeftButton);
        pumpDock();
    }
    void save(const QString& name) {
        const QDir dir(QStringLiteral(VIRNAK_COMPANION_SCREENSHOT_DIR));
        QDir().mkpath(dir.path());
        // The locale is part of the file name, so the four languages don't overwrite one another.
        EXPECT_TRUE(root.grab().toImage().save(dir.filePath(name + '_' + locale + QStringLiteral(".png"))));
    }

    base::ManualClock clock;
    ScriptedSpeech speech;
    storage::InMemoryKeyValueStore preferences;
    base::ValueNotifier<bool> assistantOn{true};
    ElumaVoiceController voice{{speech, preferences, clock, clock, assistantOn, QStringLiteral("ko")}};
    base::ValueNotifier<voice::ElumaBootStatus> bootStatus{voice::ElumaBootStatus::ready};
    base::ValueNotifier<double> bootProgress{1.0};
    base::ValueNotifier<bool> panelOpen{false};
    // Zero is no game and any other number is one; tests use 2 and 3 merely to cause a change.
    base::ValueNotifier<int> gameOn{0};
    // Plain fields with no notification of their own: set them first, then change gameOn.
    bool potionBar = false;
    bool padOnLeft = false;
    // Read through a callback; the screenshot test rebuilds the dock after changing it.
    QString locale = QStringLiteral("ko");
    QList<bool> starts;
    int retries = 0;
    std::vector<game::VoiceAction> executed;
    QWidget root;
    ui::NavigatorKey key;
    ui::Navigator* navigator = nullptr;
    // Declared last, so even without TearDown() the dock would be destroyed before `root`, its
    // parent.
    std::unique_ptr<GlobalVoiceMicDock> dock;
};

TEST_F(VoiceMicDockTest, showsOnlyInAGameWithTheAssistantOnAndNoSheetOpen) {
    EXPECT_TRUE(dock->micShown());
    assistantOn.setValue(false);
    EXPECT_FALSE(dock->micShown());
    assistantOn.setValue(true);
    EXPECT_TRUE(dock->micShown());
    // Two sheets are tracked to show that they are counted: closing one of them must not bring the
    // microphone back.
    auto closeFirst = hud::VoiceUiRegistry::track([] {});
    auto closeSecond = hud::VoiceUiRegistry::track([] {});
    EXPECT_FALSE(dock->micShown());
    closeSecond();
    EXPECT_FALSE(dock->micShown());
    closeFirst();
    EXPECT_TRUE(dock->micShown());
    gameOn.setValue(0);
    EXPECT_FALSE(dock->micShown());
}

TEST_F(VoiceMicDockTest, aTapDrivesTheVoiceByItsState) {
    tap();
    EXPECT_EQ(voice.state().value(), ElumaVoiceState::listening);
    EXPECT_EQ(speech.starts, 1);
    // Recognition reads this after the second tap, so it can be set while listening is under way.
    speech.heard = {QStringLiteral("ko"), QStringLiteral("물약 먹어")};
    speech.holdPlayback = true;
    // No levels were fed, so none of the silence rules could have ended this turn; the tap does it
    // alone.
    tap();  // ends the turn and sends it
    pumpDock();
    EXPECT_EQ(speech.stops, 1);
    EXPECT_EQ(executed, std::vector<game::VoiceAction>{game::VoiceAction::potion});
    // Playback is held, which keeps this state in place for the third tap. If the state were
    // different, that tap would do something else, so the check is fatal.
    ASSERT_EQ(voice.state().value(), ElumaVoiceState::speaking);
    tap();  // stops the speech
    pumpDock();
    EXPECT_EQ(speech.ttsStops, 1);
    EXPECT_EQ(voice.state().value(), ElumaVoiceState::idle);
    // Stopping by tap also leaves continuous mode, so the microphone doesn't reopen by itself.
    EXPECT_FALSE(voice.continuous());
}

struct NoticeCase {
    const char* name;
    voice::ElumaBootStatus status;
    double progress;
    const char* notice;
    // Expected number of calls to the dock's start callback; `retries` below counts the other one.
    int starts;
    int retries;
};

class MicNoticeTest : public VoiceMicDockTest, public ::testing::WithParamInterface<NoticeCase> {};

// The tap must not open the microphone, hence the idle state, and the notice must be gone again
// 2.6 seconds later.
TEST_P(MicNoticeTest, aTapBeforeTheModelsAreReadyExplainsAndHelps) {
    bootStatus.setValue(GetParam().status);
    bootProgress.setValue(GetParam().progress);
    tap();
    EXPECT_EQ(voice.state().value(), ElumaVoiceState::idle);
    EXPECT_EQ(dock->notices(), QStringList{QString::fromUtf8(GetParam().notice)});
    EXPECT_EQ(starts.size(), GetParam().starts);
    EXPECT_EQ(retries, GetParam().retries);
    clock.advance(2600);
    EXPECT_TRUE(dock->notices().isEmpty());
}

// The percentage is rounded: 0.405 is 40.5 percent and shows as 41. Idle asks for a start and
// error for a retry, while a running download needs neither, so its tap only explains.
INSTANTIATE_TEST_SUITE_P(
    Statuses, MicNoticeTest,
    ::testing::Values(NoticeCase{"idle", voice::ElumaBootStatus::idle, 0.0, "eluma 인공지능 준비 중이에요…", 1, 0},
                      NoticeCase{"downloading", voice::ElumaBootStatus::downloading, 0.405,
                                 "eluma 인공지능 다운로드 중입니다 (41%)", 0, 0},
                      NoticeCase{"error", voice::ElumaBootStatus::error, 0.2, "다운로드에 실패했어요. 다시 시도할게요", 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoiceMicDockTest, aLongPressAsksATypedQuestion) {
    QTest::mousePress(dock->button(), Qt::LeftButton);
    // The press is timed by the manual clock, so 500 ms pass at once, between mouse press and
    // release.
    clock.advance(500);
    pumpDock();
    QTest::mouseRelease(dock->button(), Qt::LeftButton);
    pumpDock();
    auto* field = navigator->findChild<QLineEdit*>(QStringLiteral("askAiField"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(voice.state().value(), ElumaVoiceState::idle);  // the press was no tap
    field->setText(QStringLiteral("  물약 먹어 "));
    // The typed text, spaces around it included, leads to the same potion action as the spoken
    // command.
    QTest::mouseClick(navigator->findChild<QPushButton*>(QStringLiteral("askAiSend")), Qt::LeftButton);
    pumpDock();
    pumpDock();
    EXPECT_EQ(executed, std::vector<game::VoiceAction>{game::VoiceAction::potion});
}

// With this attribute set, Qt lets mouse events pass through the dock to whatever lies beneath it.
TEST_F(VoiceMicDockTest, aPanelDimsTheDockAndTakesItsInput) {
    panelOpen.setValue(true);
    EXPECT_TRUE(dock->testAttribute(Qt::WA_TransparentForMouseEvents));
    panelOpen.setValue(false);
    EXPECT_FALSE(dock->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(VoiceMicDockTest, placementFollowsTheScreenAndTheControlPad) {
    EXPECT_TRUE(dock->compact());
    // The button's geometry is relative to the dock; adding the dock's position gives coordinates
    // in the window, which can be compared across placements.
    const QRect leftCorner = dock->button()->geometry().translated(dock->pos());
    EXPECT_LT(leftCorner.center().x(), 200);
    padOnLeft = true;
    potionBar = true;
    // Makes the dock read the two fields set above. In the 1280 wide window the button moves from
    // the left 200 pixels to the right 200, and more than 60 pixels up.
    gameOn.setValue(2);
    const QRect rightCorner = dock->button()->geometry().translated(dock->pos());
    EXPECT_GT(rightCorner.center().x(), 1080);
    EXPECT_LT(rightCorner.bottom(), leftCorner.bottom() - 60);  // above the potion bar
    root.resize(1280, 720);
    navigator->resize(root.size());
    // At 720 pixels of height the compact corner gives way to the centred placement, around x =
    // 1280 / 2 = 640.
    gameOn.setValue(3);
    EXPECT_FALSE(dock->compact());
    EXPECT_EQ(dock->micSize(), 48.0);
    const QRect centre = dock->button()->geometry().translated(dock->pos());
    EXPECT_NEAR(centre.center().x(), 640, 2);
}

// 0.005 is half a percent and rounds up to 1, 0.004 rounds down to 0, and 1.7 is held at 100.
TEST(MicRing, percentRoundsAndClamps) {
    EXPECT_EQ(hud::ringPercent(0.005), 1);
    EXPECT_EQ(hud::ringPercent(0.004), 0);
    EXPECT_EQ(hud::ringPercent(1.7), 100);
    EXPECT_EQ(hud::levelBarHeights(1.0)[2], 26.0);
    EXPECT_EQ(hud::levelBarHeights(0.0)[0], 4.0);
}

TEST_F(VoiceMicDockTest, screenshotsInFourLanguages) {
    for (const char* code : {"en", "ko", "ja", "zh"}) {
        locale = QString::fromLatin1(code);
        // Rebuilt for each language, so no text made for the previous locale remains in the
        // picture.
        buildDock();
        voice.micPermission().setValue(companion::MicPermissionState::denied);
        bootStatus.setValue(voice::ElumaBootStatus::downloading);
        bootProgress.setValue(0.42);
        // Brings up the download notice so that the picture includes it.
        tap();
        save(QStringLiteral("voice_mic_dock"));
        voice.micPermission().setValue(companion::MicPermissionState::unknown);
        bootStatus.setValue(voice::ElumaBootStatus::ready);
        // Longer than the 2.6 seconds after which a notice is gone, so the next language starts
        // without the old one.
        clock.advance(3000);
    }
}

}  // namespace
