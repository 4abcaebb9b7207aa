// The companion's microphone dock and the HUD's dimmed controls in the application's real root over the
// local stack, with the application's own services: which sheets hide the microphone, how a game panel
// dims it and the controls, and where it sits as the pad side, the potion bar and the window change.
#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <algorithm>

#include "features/game/hud/design/game_panel.h"
#include "features/game/hud/global_voice_mic_dock.h"
#include "features/game/hud/potion_quick_bar.h"
#include "features/game/hud/pulsing_mic_button.h"
#include "features/game/hud/skill_pad_button.h"
#include "features/game/hud/voice_ui_registry.h"
#include "root_game_fixture.h"
#include "shell/app_services.h"
#include "started_app_services.h"
#include "support/pixel_difference.h"
#include "storage/in_memory_key_value_store.h"
#include "ui/motion.h"
#include "ui/ui_feedback.h"
#include "ui/ticker_mode.h"
#include "world/iso_hunt_world.h"
#include "world/render/town_npc_component.h"

namespace {

using page_test::RootGame;

/// The application's process-wide services with the companion, as start-up makes them (once per
/// process), without their background start.
app::AppServices& companionServices() {
    static storage::InMemoryKeyValueStore preferences;
    static QTemporaryDir support;
    app::AppServices& services = app::AppServices::ensure(QStringLiteral(VIRNAK_ASSET_DIR), page_test::appSecureStore());
    services.createCompanion(app::CompanionServices::Dependencies{
        services.audioEngine, services.audio, preferences, services.scheduler, services.clock,
        QUrl(QStringLiteral("http://127.0.0.1:9")), support.path(), QStringLiteral(VIRNAK_ASSET_DIR),
        voice::SpeechModelPins{}, false, false, QStringLiteral("en")});
    return services;
}

template <typename T>
std::vector<T*> widgetsOf(QWidget* root) {
    std::vector<T*> found;
    if (!root) return found;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
    return found;
}

/// The root with the companion's services, as the program runs it.
class RootCompanion : public RootGame {
protected:
    void SetUp() override {
        companionServices();
        RootGame::SetUp();
    }
    void TearDown() override {
        ui::Motion::resetTimeSource();
        RootGame::TearDown();
    }

    hud::GlobalVoiceMicDock* dock() const {
        return dynamic_cast<hud::GlobalVoiceMicDock*>(root->findChild<QWidget*>(QStringLiteral("globalVoiceMicDock")));
    }
    bool micShown() const { return dock() && dock()->micShown(); }
    companion::ElumaVoiceController& voice() const { return app::AppServices::current()->companion->voice(); }

    game::GamePage* enterWithMic() {
        game::GamePage* page = enterZone();
        if (!page) return nullptr;
        EXPECT_NE(dock(), nullptr) << "the root places the dock";
        EXPECT_TRUE(waitReal([&] { return micShown(); })) << "the microphone shows in the game";
        return page;
    }

    /// Opens the control menu from the top bar, then the row `key` of its list.
    void fromMenu(const QString& key) {
        click(visible(QStringLiteral("hud-menu")));
        ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("control-menu-") + key) != nullptr; })) << key.toStdString();
        click(visible(QStringLiteral("control-menu-") + key));
    }

    /// The microphone's button on screen, in the root's coordinates.
    QRect micRect() const {
        hud::PulsingMicButton* button = dock()->button();
        return QRect(button->mapTo(root.get(), QPoint(0, 0)), button->size());
    }
    void save(const QString& name) {
        const QDir dir(QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR));
        QDir().mkpath(dir.path());
        EXPECT_TRUE(root->grab().toImage().save(dir.filePath(QStringLiteral("mic_dock_") + name + QStringLiteral(".png"))));
    }
};

TEST_F(RootCompanion, everySheetOpenedOverTheGameHidesTheMicrophoneUntilItCloses) {
    game::GamePage* page = enterWithMic();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("hud-guide")) != nullptr; }));
    game::IsoHuntGame& g = *page->game();
    struct Case {
        const char* what;
        std::function<void()> open;
    };
    const auto hud = [this](const char* name) { return [this, name] { click(visible(QString::fromLatin1(name))); }; };
    const auto menu = [this](const char* key) { return [this, key] { fromMenu(QString::fromLatin1(key)); }; };
    const Case cases[] = {
        {"guide", hud("hud-guide")},
        {"board", hud("hud-board")},
        {"travel", menu("travel")},
        {"leaderboard", menu("leaderboard")},
        {"community board", menu("community")},
        {"messages", menu("messages")},
        {"blocked users", menu("blocked-users")},
        {"sound settings", menu("sound-settings")},
        {"graphics", menu("graphics")},
        {"auto-attack settings", menu("auto-attack-settings")},
        {"quests of a town character",
         [&] {
             ASSERT_TRUE(runUntil([&] { return !g.isoWorld().townNpcs.empty() && !g.quests.value().isEmpty(); }));
             const game::TownNpcComponent* npc = g.isoWorld().townNpcs.begin()->second;
             g.onOpenNpcSheet(npc->npcId(), npc->catalogId());
             ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("npcOption_quests")) != nullptr; }));
             click(visible(QStringLiteral("npcOption_quests")));
         }},
    };
    const int gameDepth = navigator().depth();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        ASSERT_TRUE(waitReal([&] {
            const ui::Route* top = navigator().top();
            return navigator().depth() > gameDepth && top && top->name() != QStringLiteral("gamePanel") &&
                   top->name() != QStringLiteral("townNpcSheet");
        })) << navigator().top()->name().toStdString();
        EXPECT_TRUE(hud::VoiceUiRegistry::hasOpenSheet());
        EXPECT_FALSE(micShown()) << "hidden over " << navigator().top()->name().toStdString();
        while (navigator().depth() > gameDepth) navigator().pop();
        EXPECT_TRUE(waitReal([&] { return micShown(); })) << "back once it closed";
    }

    // A voice command closes the newest such sheet.
    click(visible(QStringLiteral("hud-board")));
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("boardSheet")) != nullptr; }));
    EXPECT_TRUE(g.onCloseTopVoiceUi());
    EXPECT_TRUE(waitReal([&] { return navigator().depth() == gameDepth && micShown(); }));
}

/// The root in a display language of a case's choosing.
class RootCompanionIn : public RootCompanion, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        localeName = QString::fromLatin1(GetParam());
        RootCompanion::SetUp();
    }
};

TEST_P(RootCompanionIn, theMicrophoneIsNamedInTheDisplayLanguageAndClicksWhenTapped) {
    game::GamePage* page = enterWithMic();
    ASSERT_NE(page, nullptr);
    hud::PulsingMicButton* button = dock()->button();
    ASSERT_NE(button, nullptr);
    const QString expected = hud::micText(hud::MicText::voiceCommand, localeName);
    EXPECT_EQ(button->accessibleName(), expected);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(QAccessible::Name), expected);

    // A tap while the companion thinks does nothing but the click.
    std::vector<game_audio::AudioCue> cues;
    app::UiFeedback::setCuePlayer([&](game_audio::AudioCue cue) { cues.push_back(cue); });
    voice().state().setValue(companion::ElumaVoiceState::thinking);
    pump();
    click(button);
    pump(8);  // any click the root's tap sound would add comes at the end of a frame
    app::UiFeedback::setCuePlayer({});
    voice().state().setValue(companion::ElumaVoiceState::idle);
    EXPECT_EQ(std::count(cues.begin(), cues.end(), game_audio::AudioCue::uiClick), 1);
    save(QStringLiteral("thinking_") + localeName);
}

INSTANTIATE_TEST_SUITE_P(Languages, RootCompanionIn, ::testing::Values("en", "ko", "ja", "zh"));

/// The microphone lies over the game page and under what is shown over it: a dialog's barrier dims it
/// and takes its taps, and a snack bar covers it.
TEST_F(RootCompanion, dialogsAndSnackBarsLieOverTheMicrophone) {
    game::GamePage* page = enterWithMic();
    ASSERT_NE(page, nullptr);
    const QPoint centre = micRect().center();
    const auto micOnTopAt = [&](QPoint point) {
        QWidget* hit = root->childAt(point);
        return hit != nullptr && (hit == dock() || dock()->isAncestorOf(hit));
    };
    EXPECT_TRUE(micOnTopAt(centre)) << "over the game";

    const int gameDepth = navigator().depth();
    navigator().showDialog(new QLabel(QStringLiteral("A dialog")), QStringLiteral("testDialog"), true);
    ASSERT_TRUE(waitReal([&] { return navigator().depth() > gameDepth && !navigator().animating(); }));
    EXPECT_FALSE(micOnTopAt(centre)) << "under the dialog's barrier";
    navigator().pop();
    ASSERT_TRUE(waitReal([&] { return navigator().depth() == gameDepth && !navigator().animating() && micOnTopAt(centre); }))
        << "on top again once the dialog has gone";

    ui::SnackBar bar;
    bar.text = QStringLiteral("A message long enough to reach the middle of the bottom of the screen");
    bar.durationMs = 60000;
    navigator().showSnackBar(bar);
    ASSERT_TRUE(waitReal([&] { return navigator().currentSnackBar() != nullptr; }));
    QWidget* snack = navigator().currentSnackBar();
    const QRect snackRect(snack->mapTo(root.get(), QPoint(0, 0)), snack->size());
    const QRect both = snackRect.intersected(micRect());
    ASSERT_FALSE(both.isEmpty()) << "the snack bar stands where the microphone is";
    // The snack bar lets touches through, so it is found by its place among the navigator's layers.
    const QObjectList& layers = navigator().children();
    EXPECT_GT(layers.indexOf(snack), layers.indexOf(dock())) << "the snack bar is drawn over the microphone";
    navigator().clearSnackBars();
}

/// While the companion's subtitle is on screen the microphone's hint waits: both stand above the
/// bottom of the screen, and the subtitle says what the companion says now.
TEST_F(RootCompanion, theMicrophoneHintGivesWayToTheNarrationSubtitle) {
    game::GamePage* page = enterWithMic();
    ASSERT_NE(page, nullptr);
    const companion::MicPermissionState permission = voice().micPermission().value();
    voice().micPermission().setValue(companion::MicPermissionState::denied);
    QWidget* hint = dock()->findChild<QWidget*>(QStringLiteral("micHint"));
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(waitReal([&] { return hint->isVisible(); })) << "the hint while the microphone is denied";
    companion::NarrationBubble& bubble = app::AppServices::current()->companion->bubble();
    bubble.show(QStringLiteral("The east gate is quiet tonight; the scrap yard is not."));
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("narration-subtitle-card")) != nullptr; }));
    EXPECT_FALSE(hint->isVisible()) << "the hint gives way to the subtitle";
    bubble.hide();
    EXPECT_TRUE(waitReal([&] { return hint->isVisible(); })) << "and comes back after it";
    voice().micPermission().setValue(permission);
}

TEST_F(RootCompanion, anOpenGamePanelFadesTheMicrophoneHoldsItsPulseAndTakesItsTaps) {
    game::GamePage* page = enterWithMic();
    ASSERT_NE(page, nullptr);
    voice().state().setValue(companion::ElumaVoiceState::speaking);
    hud::PulsingMicButton* button = dock()->button();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->pulsing());
    // The fade runs on the zone's clock at full motion.
    ui::Motion::setTimeSource(zoneClock, zoneClock);
    ui::Motion::setReducedOverride(false);

    click(visible(QStringLiteral("hud-menu")));
    ASSERT_TRUE(run(2000, [] { return hud::GamePanelRoute::panelOpen().value(); }));
    EXPECT_TRUE(dock()->testAttribute(Qt::WA_TransparentForMouseEvents)) << "a tap does nothing";
    EXPECT_TRUE(ui::TickerMode::paused(button));
    EXPECT_FALSE(button->pulsing()) << "the pulse holds";
    EXPECT_GT(dock()->opacity(), 0.18) << "a fade, not a jump";
    run(300);
    EXPECT_DOUBLE_EQ(dock()->opacity(), 0.18);

    navigator().pop();  // the control menu
    ASSERT_TRUE(run(1000, [] { return !hud::GamePanelRoute::panelOpen().value(); }));
    run(300);
    EXPECT_DOUBLE_EQ(dock()->opacity(), 1.0);
    EXPECT_FALSE(dock()->testAttribute(Qt::WA_TransparentForMouseEvents));
    ASSERT_TRUE(run(1000, [&] { return micShown(); }));
    EXPECT_TRUE(dock()->button()->pulsing()) << "the pulse runs again";
    voice().state().setValue(companion::ElumaVoiceState::idle);
    ui::Motion::setReducedOverride(true);
}

TEST_F(RootCompanion, theMicrophoneFollowsThePadSideThePotionBarAndTheWindow) {
    game::GamePage* page = enterWithMic();
    ASSERT_NE(page, nullptr);
    game::IsoHuntGame& g = *page->game();
    root->resize(1280, 560);  // a short window: the corner form
    ASSERT_TRUE(waitReal([&] { return micShown() && dock()->compact(); }));

    struct Case {
        const char* name;
        hud::ControlPadPlacement pad;
        bool potionBar;
        bool micOnRight;
    };
    const Case cases[] = {
        {"pad_right_bar", hud::ControlPadPlacement::rightCenter, true, false},
        {"pad_right_no_bar", hud::ControlPadPlacement::rightBottom, false, false},
        {"pad_left_bar", hud::ControlPadPlacement::leftBottom, true, true},
        {"pad_left_no_bar", hud::ControlPadPlacement::leftCenter, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What the control menu's pad rows and the pad's potion button set.
        g.controlPadPlacement.setValue(c.pad);
        g.potionBarVisible.setValue(c.potionBar);
        pump();
        const QRect mic = micRect();
        EXPECT_EQ(mic.center().x() > root->width() / 2, c.micOnRight);
        const int micBottom = mic.top() + (mic.height() + int(dock()->micSize())) / 2;
        EXPECT_NEAR(root->height() - micBottom, c.potionBar ? 116 : 40, 1);
        if (c.potionBar) {
            QWidget* slot = visible(QStringLiteral("potion-slot-1"));
            ASSERT_NE(slot, nullptr);
            const QRect slotRect(slot->mapTo(root.get(), QPoint(0, 0)), slot->size());
            const int inset = (mic.width() - int(dock()->micSize())) / 2;
            EXPECT_FALSE(mic.adjusted(inset, inset, -inset, -inset).intersects(slotRect)) << "potion slot 1 stays clear";
        }
        save(QStringLiteral("compact_") + QString::fromLatin1(c.name));
    }

    // Across 600 px of the shorter side the dock takes the other form.
    root->resize(1280, 720);
    ASSERT_TRUE(waitReal([&] { return micShown() && !dock()->compact(); }));
    EXPECT_EQ(dock()->micSize(), 48);
    EXPECT_NEAR(micRect().center().x(), root->width() / 2, 2);
    save(QStringLiteral("wide"));
    root->resize(1280, 560);
    ASSERT_TRUE(waitReal([&] { return micShown() && dock()->compact(); }));
    EXPECT_EQ(dock()->micSize(), 44);
}

TEST_F(RootCompanion, theMicrophoneWaitsForTheGameToLoadBeforeShowing) {
    // The character's settings are held at the game server: the page stays on its entering screen
    // with its game object made but not yet loaded into a view.
    peer_.inject("ReadStorageObjects", game_server_peer::InjectedFailure::hold(), -1);
    root->router().go(QStringLiteral("/play/") + characterId);
    game::GamePage* page = nullptr;
    ASSERT_TRUE(waitReal([&] {
        page = dynamic_cast<game::GamePage*>(topContent());
        return page && page->game() && peer_.hangingCalls() > 0;
    }));
    pump();
    EXPECT_NE(visible(QStringLiteral("enteringScreen")), nullptr);
    EXPECT_FALSE(micShown()) << "not over the entering screen";
    save(QStringLiteral("entering"));

    peer_.clearInjections();
    peer_.releaseHangs();
    ASSERT_TRUE(runUntil([&] { return page->gameView() != nullptr && game::IsoHuntGame::activeNotifier().value(); }));
    EXPECT_TRUE(waitReal([&] { return micShown(); })) << "shown once the game has loaded";
}

// The microphone drawn on screen (the window's backing store), where its widget says it is: at rest,
// after the control menu dimmed it and closed again, however the menu closed.
TEST_F(RootCompanion, theMicrophoneStaysWhereItIsOnScreenAfterTheControlMenuCloses) {
    game::GamePage* page = enterWithMic();
    ASSERT_NE(page, nullptr);
    // The dimming fades on the zone's clock at full motion.
    ui::Motion::setTimeSource(zoneClock, zoneClock);
    ui::Motion::setReducedOverride(false);
    run(500);
    const auto onScreen = [&] {
        const QImage window = root->screen()->grabWindow(root->winId()).toImage();
        return window.copy(QRect(micRect().center() - QPoint(8, 8), QSize(16, 16)));
    };
    const QImage atRest = onScreen();
    struct Case {
        const char* what;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"escape", [this] { QTest::keyClick(root->windowHandle(), Qt::Key_Escape); }},
        {"hide_controls", [this] { click(visible(QStringLiteral("control-menu-hide-controls"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        click(visible(QStringLiteral("hud-menu")));
        ASSERT_TRUE(run(2000, [&] { return visible(QStringLiteral("control-menu-hide-controls")) != nullptr; }));
        run(400);
        c.close();
        ASSERT_TRUE(run(2000, [] { return !hud::GamePanelRoute::panelOpen().value(); }));
        run(600);
        EXPECT_DOUBLE_EQ(dock()->opacity(), 1.0);
        const testing_support::PixelDifference moved = testing_support::comparePixels(onScreen(), atRest, 12);
        EXPECT_EQ(moved.overTolerance, 0.0) << "the button is drawn elsewhere";
        QImage shot = root->screen()->grabWindow(root->winId()).toImage();
        EXPECT_TRUE(shot.save(QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR "/mic_dock_after_menu_") +
                              QLatin1String(c.what) + QStringLiteral(".png")));
    }
    page->game()->controlPadVisible.setValue(true);
    ui::Motion::setReducedOverride(true);
}

/// How the player quits: by the close question, by Ctrl+C in the terminal (the host's exit request), or
/// by Ctrl+C while the question is open.
struct QuitCase {
    const char* name;
    bool closeRequest;  // the window's close request first, which asks
    bool exitRequest;   // the host's exit request (after the question shows, when it was asked)
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class RootQuit : public RootCompanion, public testing::WithParamInterface<QuitCase> {};

// Quitting right after a change of a sound setting: the change is written before the application
// tells the platform it may close, whichever way the player quits.
TEST_P(RootQuit, aSoundSettingChangedJustBeforeIsSavedBeforeTheCloseIsConfirmed) {
    const QuitCase& c = GetParam();
    game_audio::AudioService& audio = app::AppServices::current()->audio;
    const double master = audio.volume(game_audio::SoundCategory::master).value();
    std::optional<QString> storedAtConfirm;
    bool askedByConfirm = false;  // a question was shown by the time the close is confirmed
    bool sheetAnswered = false, sheetAnsweredByConfirm = false;
    engine::MethodChannel lifecycle(pair_.platform(), app::VirnakApp::kLifecycleChannel);
    lifecycle.setMethodCallHandler([&](const engine::MethodCall& call, engine::MethodReply reply) {
        if (call.method == "confirmClose") {
            storedAtConfirm = page_test::appSecureStore().contents().value(QStringLiteral("sound_settings_v1"));
            askedByConfirm = askedByConfirm || root->findChild<QWidget*>(QStringLiteral("closeDialog")) != nullptr;
            sheetAnsweredByConfirm = sheetAnswered;
        }
        reply.success();
    });
    // A sheet open when the player quits: what waits on it goes on before the close is confirmed.
    const auto waitOnSheet = [](ui::Navigator& navigator, bool& answered) -> QCoro::Task<> {
        ui::RouteResult shown = navigator.showModalBottomSheet(new QWidget, QStringLiteral("openSheet"));
        co_await shown;
        answered = true;
    };
    QCoro::Task<> waiting = waitOnSheet(navigator(), sheetAnswered);
    audio.setVolume(game_audio::SoundCategory::master, 0.27);
    if (c.closeRequest) {
        lifecycle.invokeMethod("onCloseRequested");
        ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("closeExit")) != nullptr; }));
        askedByConfirm = true;
    }
    if (c.exitRequest)
        lifecycle.invokeMethod("onExitRequested");
    else
        click(visible(QStringLiteral("closeExit")));
    ASSERT_TRUE(waitReal([&] { return storedAtConfirm.has_value(); })) << "the close was confirmed";
    EXPECT_TRUE(storedAtConfirm->contains(QStringLiteral("\"master\":0.27"))) << storedAtConfirm->toStdString();
    EXPECT_EQ(askedByConfirm, c.closeRequest) << "the exit request alone asks nothing";
    EXPECT_TRUE(sheetAnsweredByConfirm) << "the code waiting on the open sheet is left suspended";
    EXPECT_TRUE(waitReal([&] { return visible(QStringLiteral("closeExit")) == nullptr; })) << "the question stays open";
    lifecycle.setMethodCallHandler({});
    audio.setVolume(game_audio::SoundCategory::master, master);
}

INSTANTIATE_TEST_SUITE_P(Ways, RootQuit,
                         testing::Values(QuitCase{"closeQuestion", true, false}, QuitCase{"exitRequest", false, true},
                                         QuitCase{"exitRequestWhileAsked", true, true}),
                         [](const testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

/// The HUD's controls that give way to a game panel, in the root without the companion.
TEST_F(RootGame, aGamePanelPausesTheDimmedControlsAndTakesThemOutOfTheAccessibilityTree) {
    game::GamePage* page = enterZone();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("control-pad-panel-visibility")) != nullptr; }));
    QWidget* pad = visible(QStringLiteral("control-pad-panel-visibility"));
    QWidget* potions = visible(QStringLiteral("potion-bar-panel-visibility"));
    ASSERT_NE(potions, nullptr);
    const std::vector<hud::SkillPadButton*> skills = widgetsOf<hud::SkillPadButton>(pad);
    const std::vector<hud::PotionQuickBar*> bars = widgetsOf<hud::PotionQuickBar>(potions);
    ASSERT_FALSE(skills.empty());
    ASSERT_EQ(bars.size(), 1u);
    // A focusable control inside the pad, as a keyboard user would reach it.
    pad->findChildren<QWidget*>().front()->setFocusPolicy(Qt::TabFocus);

    const auto expectDimmed = [&](bool dimmed) {
        for (hud::SkillPadButton* skill : skills) EXPECT_EQ(skill->animating(), !dimmed) << "the cooldown ring";
        EXPECT_EQ(bars.front()->animating(), !dimmed) << "the potion bar";
        for (QWidget* control : {pad, potions}) {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->childCount() == 0, dimmed) << "in the accessibility tree";
            EXPECT_EQ(node->state().invisible, dimmed);
            bool focusable = false;
            for (QWidget* w : control->findChildren<QWidget*>()) focusable = focusable || w->focusPolicy() != Qt::NoFocus;
            if (control == pad) {
                EXPECT_EQ(focusable, !dimmed) << "keyboard focus";
            }
        }
    };
    expectDimmed(false);
    click(visible(QStringLiteral("hud-menu")));
    ASSERT_TRUE(waitReal([] { return hud::GamePanelRoute::panelOpen().value(); }));
    expectDimmed(true);
    navigator().pop();
    ASSERT_TRUE(waitReal([] { return !hud::GamePanelRoute::panelOpen().value(); }));
    expectDimmed(false);
}

}  // namespace
