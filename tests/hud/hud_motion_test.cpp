// The HUD's motion as frame sequences on the manual clock, driven as the game drives it: the top bar's
// player block (cross-fade and size), the bars' fill and ghost trail, and the microphone's level bars.
// Each follows its curve over its duration and is instant under reduced motion. Pictures of the top
// bar in both forms and halfway through the switch, and of the listening microphone, in the four
// languages, go to the build tree to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <cmath>
#include <functional>
#include <optional>

#include "base/manual_clock.h"
#include "features/game/hud/companion_game_bridge.h"
#include "features/game/hud/design/hud_progress_bar.h"
#include "features/game/hud/game_hud_overlay.h"
#include "features/game/hud/global_voice_mic_dock.h"
#include "features/game/hud/mic_level_bars.h"
#include "features/game/hud/player_block.h"
#include "features/game/hud/pulsing_mic_button.h"
#include "features/game/hud/top_bar.h"
#include "loaded_game.h"
#include "scripted_speech.h"
#include "storage/in_memory_key_value_store.h"
#include "support/frame_pump.h"
#include "ui/motion.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"

namespace {

constexpr int kStepMs = ui::Motion::kStepMs;
const QString kShotDir = QStringLiteral(VIRNAK_HUD_SCREENSHOT_DIR);

class HudMotionTest : public testing::Test {
protected:
    void SetUp() override {
        ui::Motion::setTimeSource(clock, clock);
        game = std::make_unique<game::IsoHuntGame>(
            game::IsoHuntGameEnv{clock, clock}, [] {}, [](bool, int, int, int) {}, [](int, int) {},
            character::CharacterGender::female, QStringLiteral("Mira"));
        ASSERT_TRUE(hud_test::waitForLoadedWorld(*game, clock)) << "the world loaded";
        game->shieldSec.setValue(0);
        game->zoneKey.setValue(std::nullopt);
        game->pcTitle.setValue(QStringLiteral("Mira (Lv 7)"));
        game->level.setValue(7);
        game->maxHp.setValue(200);
        game->hp.setValue(200);
        game->maxMp.setValue(100);
        game->mp.setValue(80);
        game->xpReady.setValue(true);
        game->xpPct.setValue(40);
        game->selfPlaced.setValue(true);  // the zone has placed the player: the bars follow its values
        root.resize(960, 540);
        navigator = new ui::Navigator(nullptr, &root);
        navigator->resize(root.size());
        host = new QWidget;
        // A dark field stands in for the world under the translucent HUD.
        host->setObjectName(QStringLiteral("field"));
        host->setStyleSheet(QStringLiteral("QWidget#field { background: #2E4636; }"));
        navigator->push({}, host);
        root.show();
        running.setValue(game.get());
    }
    void TearDown() override {
        dock.reset();
        running.setValue(nullptr);
        delete overlay;
        overlay = nullptr;
        testing_support::pumpFrames(2);
        ui::Motion::resetTimeSource();
        ui::Motion::setReducedOverride(std::nullopt);
    }

    void showHud(l10n::Lang lang) {
        delete overlay;
        overlay = new hud::GameHudOverlay(*game, lang, {}, &hudCompanion, host);
        overlay->show();
        testing_support::pumpFrames(2);
    }
    /// The microphone dock over the page, as the application root places it, reading this game.
    void showDock(const QString& locale) {
        dock.reset();
        localeCode = locale;
        dock = std::make_unique<hud::GlobalVoiceMicDock>(
            hud::VoiceMicDeps{voice, bootStatus, bootProgress, [](bool) {}, [] {}, assistantOn, panelOpen,
                              [this]() -> std::optional<hud::MicGame> {
                                  if (running.value() == nullptr) return std::nullopt;
                                  return hud::micGameOf(*running.value());
                              },
                              [this](std::function<void()> changed) {
                                  return hud::watchMicGame(running, std::move(changed));
                              },
                              [] { return std::optional<nakama::Session>(); },
                              [] { return static_cast<nakama::NakamaClient*>(nullptr); },
                              [this] { return localeCode; }, [this] { return navigator; }, clock, clock},
            &root);
        dock->show();
        testing_support::pumpFrames(2);
    }
    /// Starts a listening turn with a tap on the microphone, unless one runs.
    void listen() {
        if (voice.state().value() == companion::ElumaVoiceState::listening) return;
        QTest::mouseClick(dock->button(), Qt::LeftButton);
        testing_support::pumpFrames(6);
        ASSERT_EQ(voice.state().value(), companion::ElumaVoiceState::listening);
    }
    /// The microphone hears a level (the recorder publishes it; the controller passes it on).
    void hear(double level) {
        speech.levelSource.add(level);
        testing_support::pumpFrames(2);
    }
    void advance(int ms) {
        clock.advance(ms);
        testing_support::pumpFrames(1);
    }
    /// Lets every animation end.
    void rest() { advance(600); }

    hud::PlayerBlock& block() { return *overlay->topBar()->playerBlock(); }
    hud::HudProgressBar& collapsedHpBar() {
        auto* bar =
            dynamic_cast<hud::HudProgressBar*>(block().form()->findChild<QWidget*>(QStringLiteral("hp-bar")));
        EXPECT_NE(bar, nullptr);
        return *bar;
    }
    void shoot(QWidget& widget, const QRect& area, const QString& name) {
        QDir().mkpath(kShotDir);
        EXPECT_TRUE(widget.grab(area).save(QStringLiteral("%1/%2.png").arg(kShotDir, name)));
    }

    base::ManualClock clock;
    std::unique_ptr<game::IsoHuntGame> game;
    base::ValueNotifier<game::IsoHuntGame*> running{nullptr};
    hud::HudCompanionLink hudCompanion;
    companion_test::ScriptedSpeech speech;
    storage::InMemoryKeyValueStore preferences;
    base::ValueNotifier<bool> assistantOn{true};
    companion::ElumaVoiceController voice{
        {speech, preferences, clock, clock, assistantOn, QStringLiteral("en")}};
    base::ValueNotifier<voice::ElumaBootStatus> bootStatus{voice::ElumaBootStatus::ready};
    base::ValueNotifier<double> bootProgress{1.0};
    base::ValueNotifier<bool> panelOpen{false};
    QString localeCode = QStringLiteral("en");
    QWidget root;
    ui::Navigator* navigator = nullptr;  // owned by root
    QWidget* host = nullptr;
    hud::GameHudOverlay* overlay = nullptr;  // owned by host
    std::unique_ptr<hud::GlobalVoiceMicDock> dock;
};

/// One animation as the HUD runs it: a change from a settled state and the value that moves.
struct Animation {
    const char* name;
    std::function<void()> arrange;  // the state before the change, settled
    std::function<void()> act;      // the change
    std::function<double()> probe;  // the moving value
    std::optional<double> from;     // the ends, where they are fixed numbers
    std::optional<double> to;
    int holdMs;  // the time it stays before it moves
    int durationMs;
    std::function<double(double)> shape;  // share of the way done at a share of the time
    double tolerance;
};

double curve(QEasingCurve::Type type, double progress) {
    return QEasingCurve(type).valueForProgress(progress);
}

/// The share of the way an animation shows at `atMs` after its change: it moves on 16 ms steps counted
/// from the end of its hold, and lands on its end value at the first step past its duration.
double shownShare(const Animation& a, int atMs) {
    if (atMs < a.holdMs) return 0;
    const int elapsed = (atMs - a.holdMs) / kStepMs * kStepMs;
    return elapsed >= a.durationMs ? 1.0 : a.shape(double(elapsed) / a.durationMs);
}

TEST_F(HudMotionTest, eachAnimationFollowsItsCurveAndIsInstantUnderReducedMotion) {
    showHud(l10n::Lang::En);
    showDock(QStringLiteral("en"));
    const auto collapse = [this] {
        game->pcInfoExpanded.setValue(false);
        rest();
    };
    const auto expand = [this] { game->pcInfoExpanded.setValue(true); };
    const auto fullHp = [this] {
        game->pcInfoExpanded.setValue(false);
        game->hp.setValue(200);
        rest();
    };
    const auto hpDrop = [this] { game->hp.setValue(50); };
    const auto quietMic = [this] {
        listen();
        hear(0.0);
        advance(120);
    };
    const auto loudMic = [this] { hear(1.0); };
    const auto outCubic = [](double p) { return curve(QEasingCurve::OutCubic, p); };
    const auto linear = [](double p) { return p; };

    const Animation animations[] = {
        {"player block: the incoming form fades in with ease-out cubic", collapse, expand,
         [this] { return block().incomingOpacity(); }, 0.0, 1.0, 0, 190, outCubic, 1e-9},
        {"player block: the outgoing form fades out with ease-in cubic, run backwards", collapse, expand,
         [this] { return block().outgoingOpacity(); }, 1.0, 0.0, 0, 190,
         [](double p) { return 1 - curve(QEasingCurve::InCubic, 1 - p); }, 1e-9},
        {"player block: its width follows the column", collapse, expand,
         [this] { return double(block().width()); }, 210.0, 252.0, 0, 280, outCubic, 1.0},
        {"player block: its height follows the form", collapse, expand,
         [this] { return double(block().height()); }, std::nullopt, std::nullopt, 0, 280, outCubic, 1.0},
        {"top bar: the buff row follows the block's height",
         [this, collapse] {
             game->buffTimers.setValue(game::BuffTimers{.atkSec = 60});
             collapse();
         },
         expand, [this] { return double(overlay->topBar()->buffRow()->y()); }, std::nullopt, std::nullopt, 0,
         280, outCubic, 1.0},
        {"HP bar: the fill", fullHp, hpDrop, [this] { return collapsedHpBar().shownFill(); }, 1.0, 0.25, 0,
         300, outCubic, 1e-9},
        {"HP bar: the ghost trail holds, then slides", fullHp, hpDrop,
         [this] { return collapsedHpBar().shownGhost(); }, 1.0, 0.25, 280, 300, outCubic, 1e-9},
        {"microphone: the middle level bar", quietMic, loudMic,
         [this] { return dock->levelBars()->shownHeights()[2]; }, 4.0, 26.0, 0, 90, linear, 1e-9},
        {"microphone: an outer level bar", quietMic, loudMic,
         [this] { return dock->levelBars()->shownHeights()[0]; }, 4.0, 1.0 * 22 * 0.45 + 4, 0, 90, linear,
         1e-9},
    };

    for (const Animation& a : animations) {
        SCOPED_TRACE(a.name);
        ui::Motion::setReducedOverride(false);
        a.arrange();
        a.act();
        const double from = a.probe();
        std::vector<double> frames;
        for (int at = kStepMs; at <= a.holdMs + a.durationMs + 2 * kStepMs; at += kStepMs) {
            advance(kStepMs);
            frames.push_back(a.probe());
        }
        const double to = frames.back();
        if (a.from) {
            EXPECT_NEAR(from, *a.from, a.tolerance);
        }
        if (a.to) {
            EXPECT_NEAR(to, *a.to, a.tolerance);
        }
        ASSERT_GT(std::abs(to - from), 10 * a.tolerance) << "the value changes";
        for (std::size_t k = 0; k < frames.size(); ++k) {
            const int at = int(k + 1) * kStepMs;
            EXPECT_NEAR(frames[k], from + (to - from) * shownShare(a, at), a.tolerance)
                << "at " << at << " ms";
        }
        const double halfway = frames[(a.holdMs + a.durationMs / 2) / kStepMs - 1];
        EXPECT_GT(std::abs(halfway - from), a.tolerance) << "it has left its start halfway";
        EXPECT_GT(std::abs(to - halfway), a.tolerance) << "it has not arrived halfway";

        ui::Motion::setReducedOverride(true);
        a.arrange();
        a.act();
        if (a.holdMs > 0) {
            EXPECT_NEAR(a.probe(), from, a.tolerance) << "the hold stays under reduced motion";
            advance(a.holdMs);
        }
        EXPECT_NEAR(a.probe(), to, a.tolerance) << "at once under reduced motion";
    }
}

TEST(HudProgressBarLook, theFillIsShadedAndGlowsPastItsEnd) {
    hud::HudProgressBar bar(QColor(0xFF61E6AA), 8, false, QStringLiteral("HP"));
    bar.setFixedWidth(100);
    bar.setValue(0.5);
    const QImage image = bar.grab().toImage();
    const auto green = [&image](int x) { return image.pixelColor(x, 4).green(); };
    const auto luminance = [&image](int x) { return image.pixelColor(x, 4).lightness(); };
    EXPECT_LT(luminance(3), luminance(36)) << "darker at the left end";
    EXPECT_LT(luminance(36), luminance(48)) << "lighter at the right end";
    EXPECT_GT(green(52), green(80) + 8) << "the colour glows past the fill's end";
    EXPECT_EQ(green(80), green(90)) << "and fades out within a few pixels";
}

TEST_F(HudMotionTest, levelBarsShowWholeAndAChangeMidwayMovesOnFromWhereTheyStand) {
    showHud(l10n::Lang::En);
    showDock(QStringLiteral("en"));
    listen();
    EXPECT_TRUE((QRegion(dock->levelBars()->geometry()) - dock->mask()).isEmpty())
        << "the bars at their full height lie inside the dock's shape";
    hear(0.0);
    hear(1.0);
    advance(48);
    const double shown = dock->levelBars()->shownHeights()[2];
    ASSERT_GT(shown, 4.0);
    ASSERT_LT(shown, 26.0);
    hear(0.0);
    EXPECT_DOUBLE_EQ(dock->levelBars()->shownHeights()[2], shown) << "no jump";
    advance(96);
    EXPECT_DOUBLE_EQ(dock->levelBars()->shownHeights()[2], 4.0);
    QTest::mouseClick(dock->button(), Qt::LeftButton);  // the turn ends
    testing_support::pumpFrames(6);
    EXPECT_FALSE(dock->levelBars()->isVisible()) << "the bars show only while listening";
}

TEST_F(HudMotionTest, picturesOfTheTopBarAndTheListeningMicrophoneInFourLanguages) {
    const struct {
        l10n::Lang lang;
        const char* code;
    } languages[] = {
        {l10n::Lang::En, "en"}, {l10n::Lang::Ko, "ko"}, {l10n::Lang::Ja, "ja"}, {l10n::Lang::Zh, "zh"}};
    game->buffTimers.setValue(game::BuffTimers{.atkSec = 60, .critSec = 9});
    game->hp.setValue(120);
    const QRect topArea(0, 0, root.width(), 220);
    for (const auto& l : languages) {
        const QString code = QString::fromLatin1(l.code);
        game->pcInfoExpanded.setValue(false);
        showHud(l.lang);
        rest();
        shoot(root, topArea, QStringLiteral("top_bar_collapsed_") + code);
        game->pcInfoExpanded.setValue(true);
        advance(48);  // both forms show, the new one over the old
        shoot(root, topArea, QStringLiteral("top_bar_switching_") + code);
        rest();
        shoot(root, topArea, QStringLiteral("top_bar_expanded_") + code);

        showDock(code);
        listen();
        hear(0.7);
        advance(48);  // halfway through the bars' move
        shoot(root, root.rect(), QStringLiteral("mic_listening_") + code);
        QTest::mouseClick(dock->button(), Qt::LeftButton);  // end the turn
        testing_support::pumpFrames(6);
        rest();
    }
}

}  // namespace
