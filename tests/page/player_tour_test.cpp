// A player's tour of the real application over the local stack: signed in, the player enters the zone
// from the character list and then, only through the controls a player uses (clicks on the HUD's buttons
// and menus, clicks in the world, keys, and the companion's voice commands), opens every sheet, panel,
// dialog and screen of the game and of the entry, and closes each the way a player does. A screen that
// no control opens fails the tour, and so does any painter warning printed on the way. Each screen is
// written as a picture in the test's language. A second player, a client of its own in the same zone,
// sends the invitations and requests the tour's player answers on its cards; an expedition that ran
// while the character was away greets it when it comes back into the zone.
#include <QDir>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTemporaryDir>
#include <set>

#include "features/game/hud/party_menu.h"
#include "features/game/hud/party_widgets.h"
#include "game2d/camera_component.h"
#include "game2d/view/game_view.h"
#include "game_data/voice_intent.h"
#include "root_game_fixture.h"
#include "services/voice/speech_model_pins.h"
#include "shell/app_services.h"
#include "stack_player.h"
#include "started_app_services.h"
#include "state/board_repository.h"
#include "storage/in_memory_key_value_store.h"
#include "support/painter_warnings.h"
#include "world/render/remote_player_component.h"
#include "world/render/town_npc_component.h"

namespace {

using page_test::startAppServices;
using testing_support::runTask;

// Rows that fail for a fault being fixed elsewhere, by the item of the issue that fixes it. They still
// run; a failure of theirs is printed instead of failing the tour, and a pass says to take them off.
const std::map<std::string, std::string> kWaitingOn = {};

/// One thing a player does.
struct Step {
    enum Kind {
        click,     // a click on the visible control of that name
        key,       // a key press on the widget that has the keyboard focus (else the shell)
        barrier,   // a tap on the dim barrier around the topmost sheet
        tab,       // a click on tab `index` of the visible tab bar of that name
        voice,     // the companion's voice command that opens the menu target of that name
        worldNpc,  // a click in the world on the first town character
        worldPc,   // a click in the world on the first other player
        other,     // the second player's own move towards the tour's player (see `otherActs`)
        away,      // an offline expedition ran for the character while it was away
    };
    Kind kind;
    QString name = {};
    int index = 0;
};

Step tap(const char* name) { return {Step::click, QString::fromLatin1(name)}; }
Step keyPress(Qt::Key k) { return {Step::key, {}, int(k)}; }
Step tapBarrier() { return {Step::barrier}; }
Step tabAt(const char* name, int index) { return {Step::tab, QString::fromLatin1(name), index}; }
Step say(const char* target) { return {Step::voice, QString::fromLatin1(target)}; }
Step tapNpc() { return {Step::worldNpc}; }
Step tapPlayer() { return {Step::worldPc}; }
Step otherDoes(const char* what) { return {Step::other, QString::fromLatin1(what)}; }
Step expeditionRanFor(int minutes) { return {Step::away, {}, minutes}; }

/// A row of the tour: how to reach a screen, what must show, and how a player closes it.
struct Row {
    const char* name;
    std::vector<Step> reach;
    const char* shows;
    std::vector<Step> close;
    /// What must be gone after closing, names separated by blanks; `shows` when empty.
    const char* gone = "";
    /// What must not show while the screen shows, names separated by blanks.
    const char* hides = "";
};

// The game, from the HUD over the world. Every row starts and ends on the bare game page.
const std::vector<Row>& gameRows() {
    static const std::vector<Row> rows = {
        {"guide", {tap("hud-guide")}, "guideSheet", {tap("guide-close")}},
        {"map", {tap("hud-map")}, "fullscreen-map", {keyPress(Qt::Key_Escape)}},
        {"group-chat", {tap("hud-chat")}, "groupChatSheet", {tap("chatClose")}},
        {"ai-guide", {tap("hud-chat"), tabAt("chatTabs", 4)}, "aiChatSheet", {tap("aiChatClose")}},
        {"board", {tap("hud-board")}, "boardSheet", {tap("boardClose")}},
        {"board-post", {tap("hud-board"), tap("post_")}, "boardPostView", {tap("postBack"), tap("boardClose")},
         "boardSheet"},
        // The player picks a category first: Write before the categories have loaded only says there are none.
        {"board-write", {tap("hud-board"), tap("chip_"), tap("boardWrite")}, "boardWriteView",
         {tap("writeClose"), tap("boardClose")}, "boardSheet"},
        {"gear", {tap("control-inventory")}, "gearSheet", {tap("gearClose")}},
        {"gear-potions", {tap("control-inventory"), tap("gearTab_potions")}, "potionTile_potion_hp", {tap("gearClose")},
         "gearSheet"},
        {"auto-attack-settings", {tap("control-autoHuntSettings")}, "auto-attack-settings-sheet",
         {tap("auto-attack-settings-close")}},
        {"potion-sheet", {say("potion")}, "potion-sheet", {tapBarrier()}},
        {"auto-combat-sheet", {say("autocombat")}, "auto-combat-sheet", {tap("auto-combat-close")}},
        {"control-menu", {tap("hud-menu")}, "control-menu", {keyPress(Qt::Key_Escape)}},
        {"characters-dialog", {tap("hud-menu"), tap("control-menu-characters")}, "leaveDialog",
         {tap("leaveDialogCancel")}},
        {"travel", {tap("hud-menu"), tap("control-menu-travel")}, "destination-sheet", {tapBarrier()}},
        {"leaderboard", {tap("hud-menu"), tap("control-menu-leaderboard")}, "leaderboardSheet",
         {tap("leaderboard-close")}},
        {"community", {tap("hud-menu"), tap("control-menu-community")}, "boardSheet", {tap("boardClose")}},
        {"messages", {tap("hud-menu"), tap("control-menu-messages")}, "dmListPage", {tap("dmListClose")}},
        {"blocked-users", {tap("hud-menu"), tap("control-menu-blocked-users")}, "blockedListSheet",
         {tap("blockedClose")}},
        {"sound-settings", {tap("hud-menu"), tap("control-menu-sound-settings")}, "soundSettingsSheet",
         {tapBarrier()}},
        {"graphics-settings", {tap("hud-menu"), tap("control-menu-graphics")}, "graphicsSettingsSheet",
         {tapBarrier()}},
        {"menu-auto-attack-settings", {tap("hud-menu"), tap("control-menu-auto-attack-settings")},
         "auto-attack-settings-sheet", {tap("auto-attack-settings-close")}},
        {"label-settings", {tap("hud-menu"), tap("control-menu-overhead-display")}, "control-visual-options",
         {tap("control-page-back"), keyPress(Qt::Key_Escape)}, "control-menu"},
        {"animation", {tap("hud-menu"), tap("control-menu-animation")}, "control-animation",
         {tap("control-page-back"), keyPress(Qt::Key_Escape)}, "control-menu"},
        {"menu-about", {tap("hud-menu"), tap("control-menu-about")}, "aboutView",
         {tap("aboutBack"), keyPress(Qt::Key_Escape)}, "control-menu"},
        {"game-info", {tap("hud-menu"), tap("control-menu-game-info")}, "game-info-dialog",
         {tap("game-info-close")}},
        {"hide-controls", {tap("hud-menu"), tap("control-menu-hide-controls")}, "show-controls-button",
         {tap("show-controls-button")}},
        {"log-out-dialog", {tap("hud-menu"), tap("control-menu-log-out")}, "logoutDialog",
         {tap("logoutDialogCancel"), keyPress(Qt::Key_Escape)}, "control-menu"},
        {"selected-player", {tapPlayer()}, "remote-player-context-panel", {tap("remote-player-close-button")}},
        {"town-character", {tapNpc()}, "townNpcSheet", {tapBarrier()}},
        {"quests", {tapNpc(), tap("npcOption_quests")}, "questSheet", {tapBarrier()}},
        {"exchange", {tapNpc(), tap("npcOption_exchange")}, "npcExchangeSheet", {tapBarrier()}},
        {"missions", {tapNpc(), tap("npcOption_mission")}, "missionSheet", {tapBarrier()}},
        {"character-stats", {tapNpc(), tap("npcOption_stats")}, "lvUpStatChoice", {tapBarrier()}},
        // What the second player sends, answered on the card's buttons.
        {"party-invitation", {otherDoes("party-invite")}, "party-invite-card", {tap("request-card-decline")}},
        {"party-panel", {otherDoes("party-invite"), tap("request-card-accept")}, "party-hud-panel",
         {tap("partyHudMenuButton"), tap("partyHudMenuLeaveButton")}, "party-hud-panel party-hud-menu"},
        {"lead-invitation", {otherDoes("party-invite"), tap("request-card-accept"), otherDoes("lead")},
         "lead-invite-card", {tap("request-card-decline"), tap("partyHudMenuButton"), tap("partyHudMenuLeaveButton")},
         "lead-invite-card party-hud-panel"},
        {"trade-request", {otherDoes("trade")}, "trade-request-card", {tap("request-card-decline")}},
        {"trade", {otherDoes("trade"), tap("request-card-accept")}, "tradeCard", {tap("tradeCancel")}, "tradeOverlay"},
        // Out to the character list and back in after an expedition: its report greets the player.
        {"expedition-report",
         {expeditionRanFor(95), tap("hud-menu"), tap("control-menu-characters"), tap("leaveDialogConfirm"),
          tap("character-enter-")},
         "expeditionReportSheet", {tap("expedition-claim")}, "", "globalVoiceMicDock"},
    };
    return rows;
}

// The entry, after leaving the zone for the character list.
const std::vector<Row>& entryRows() {
    static const std::vector<Row> rows = {
        {"profile", {tap("roster-menu"), tap("roster-menu-profile")}, "ProfilePage", {tap("profile-back")}},
        {"deletion-question", {tap("roster-menu"), tap("roster-menu-profile"), tap("profile-delete")},
         "deleteAccountDialog", {tap("deleteAccountDialogCancel"), tap("profile-back")}, "ProfilePage"},
        {"about", {tap("roster-menu"), tap("roster-menu-about")}, "aboutView", {tap("aboutBack")}},
        {"character-form", {tap("character-add-slot")}, "CharacterFormPage", {tap("character-form-back")}},
    };
    return rows;
}

class PlayerTour : public page_test::WithStackPlayers<page_test::RootGame>,
                   public testing::WithParamInterface<const char*> {
protected:
    PlayerTour() { localeName = QString::fromLatin1(GetParam()); }

    /// The second player's account first; the tour's player signs up last and stays signed in.
    void signInPlayer() override {
        controller_->build();
        other.name = QStringLiteral("Bora");
        makePlayer(other);
        if (HasFatalFailure()) return;
        signUp();
    }

    void SetUp() override {
        painterWarnings = std::make_unique<testing_support::PainterWarnings>();
        startAppServices(localeName);
        RootGame::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        root->activateWindow();
        // One other player walks about near the spawn, so that there is someone to select.
        world.reset();
        zonepeer::ZoneWorldLayout layout;
        layout.spawn = QPointF(20, -1186);
        layout.minCm = -9000;
        layout.maxCm = 9000;
        layout.monsterCount = 4;
        layout.monsterSpread = 600;
        layout.wandererCount = 1;
        layout.wandererSpread = 150;
        world = std::make_unique<zonepeer::ZoneWorld>(*zonePeer, zoneClock, 11, layout);
        world->start();
        // The second player stands in the zone, in a window of its own; the keys stay the tour's.
        ASSERT_NO_FATAL_FAILURE(enter(other));
        root->activateWindow();
        // A post for the board's post view.
        const auto post = runTask(social::BoardRepository(*client_, *controller_->session())
                                      .postCreate(QStringLiteral("free"), QStringLiteral("Selling armor"),
                                                  QStringLiteral("Cheap")));
        ASSERT_TRUE(post) << post.failure().text().toStdString();
        shotDir = QDir(QStringLiteral(VIRNAK_TOUR_SCREENSHOT_DIR)).filePath(localeName);
        QDir().mkpath(shotDir);
    }

    void TearDown() override {
        dropPlayers({&other});
        RootGame::TearDown();
        painterWarnings.reset();
    }

    /// Runs the zone in 16 ms steps until `done`, for at most `realMs` of real time.
    bool until(const std::function<bool()>& done, int realMs = testing_support::kEventCeilingMs) {
        QElapsedTimer real;
        real.start();
        while (!done() && real.elapsed() < realMs) {
            pump(1);
            zoneClock.advance(16);
            QThread::msleep(1);
        }
        return done();
    }

    /// The visible widget whose name is `name`, or starts with it when it ends in "_" or "-".
    QWidget* shown(const QString& name) const {
        const bool prefix = name.endsWith(QLatin1Char('_')) || name.endsWith(QLatin1Char('-'));
        QWidget* found = nullptr;
        for (QWidget* widget : root->findChildren<QWidget*>()) {
            const bool match = prefix ? widget->objectName().startsWith(name) : widget->objectName() == name;
            // The newest match wins: a page pushed over another holds the later widgets.
            if (match && widget->isVisible()) found = widget;
        }
        return found;
    }

    /// The route and the topmost screen, for failure messages.
    std::string whereNow() const {
        const ui::Route* top = navigator().top();
        return (root->router().location() + QStringLiteral(", top ") + (top ? top->name() : QString()) +
                QStringLiteral(" ") + (top && top->content() ? top->content()->objectName() : QString()))
            .toStdString();
    }

    game::GamePage* gamePage() const { return dynamic_cast<game::GamePage*>(topContent()); }

    /// Where a thing of the world stands on the game view.
    std::optional<QPoint> onView(QPointF worldPoint) {
        game::GamePage* page = gamePage();
        if (!page || !page->game() || !page->gameView()) return std::nullopt;
        const QPoint p = page->game()->camera().localToGlobal(worldPoint).toPoint();
        if (!page->gameView()->surface()->rect().contains(p)) return std::nullopt;
        return p;
    }

    /// Does one step; a text when it could not be done.
    std::optional<std::string> perform(const Step& step) {
        switch (step.kind) {
        case Step::click:
        case Step::tab: {
            QWidget* target = nullptr;
            until([&] { return (target = shown(step.name)) != nullptr; });
            if (!target) return "no visible control " + step.name.toStdString();
            // A row below the fold: the player scrolls to it first.
            for (QWidget* w = target->parentWidget(); w; w = w->parentWidget())
                if (auto* scroll = qobject_cast<QScrollArea*>(w)) scroll->ensureWidgetVisible(target);
            pump();
            QPoint at = target->rect().center();
            if (step.kind == Step::tab) at = QPoint(target->width() * (2 * step.index + 1) / 10, target->height() / 2);
            QTest::mouseClick(target, Qt::LeftButton, {}, at);
            break;
        }
        case Step::key: {
            // The key goes where the keyboard focus is inside the topmost screen.
            const ui::Route* top = navigator().top();
            QWidget* content = top ? top->content() : nullptr;
            if (!content) return std::string("no screen to type into");
            QWidget* target = QApplication::focusWidget();
            if (!target || !content->isAncestorOf(target)) target = content->focusWidget();
            if (!target) target = content->focusProxy() ? content->focusProxy() : content;
            QTest::keyClick(target, Qt::Key(step.index));
            break;
        }
        case Step::barrier: {
            const ui::Route* top = navigator().top();
            QWidget* host = top && top->content() ? top->content()->parentWidget() : nullptr;
            if (!host || top->kind() == ui::RouteKind::page) return std::string("no sheet on top to tap around");
            QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(4, 4));
            break;
        }
        case Step::voice: {
            game::GamePage* page = gamePage();
            if (!page || !page->game()) return std::string("no game to speak to");
            game::VoiceIntent intent;
            intent.action = game::VoiceAction::openMenu;
            intent.menuTarget = step.name;
            static_cast<void>(page->game()->executeVoiceCommand({intent}));
            break;
        }
        case Step::other:
            if (auto failed = otherActs(step.name)) return failed;
            break;
        case Step::away:
            peer_.holdExpedition(characterId.toStdString(), clock_.nowMs() - std::int64_t(step.index) * 60000);
            break;
        case Step::worldNpc:
        case Step::worldPc: {
            std::optional<QPoint> at;
            until([&] {
                game::GamePage* page = gamePage();
                if (!page || !page->game()) return false;
                game::IsoHuntWorld& w = page->game()->isoWorld();
                // Aimed at the body, above the feet.
                if (step.kind == Step::worldNpc && !w.townNpcs.empty())
                    at = onView(w.townNpcs.begin()->second->position() - QPointF(0, 40));
                if (step.kind == Step::worldPc && !w.remotePcs.empty())
                    at = onView(w.remotePcs.begin()->second->position() - QPointF(0, 40));
                return at.has_value();
            });
            if (!at) return std::string("nobody of that kind on screen");
            QTest::mouseClick(gamePage()->gameView()->surface(), Qt::LeftButton, {}, *at);
            break;
        }
        }
        pump();
        return std::nullopt;
    }

    /// The second player's move towards the tour's player, made with its own controls: "party-invite"
    /// and "trade" select the tour's player and press that button of the selected-player bar; "lead"
    /// starts a lead from the party menu of the party it leads.
    std::optional<std::string> otherActs(const QString& what) {
        game::GamePage* page = gamePage();
        if (!page || !page->game() || !other.page || !other.hud()) return std::string("nobody to meet in the zone");
        const auto press = [&](QWidget* button) -> std::optional<std::string> {
            if (!qobject_cast<QAbstractButton*>(button))
                return "the second player has no button there but " +
                       (button ? button->objectName().toStdString() : std::string("nothing"));
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            pump();
            return std::nullopt;
        };
        if (what == QLatin1String("lead")) {
            if (!until([&] { return other.panelRows() == 2; })) return std::string("the second player's party is not formed");
            if (auto failed = press(other.slot().panel()->menuButton())) return failed;
            if (!other.slot().partyMenu()) return std::string("the second player's party menu does not open");
            if (auto failed = press(other.slot().partyMenu()->leadButton())) return failed;
            if (auto* menu = other.slot().partyMenu())
                return press(menu->findChild<QAbstractButton*>(QStringLiteral("partyHudMenuCloseButton")));
            return std::nullopt;
        }
        const std::optional<std::int64_t> self = page->game()->selfSid.value();
        if (!self || !until([&] { return other.game().isoWorld().remotePcById(*self) != nullptr; }))
            return std::string("the second player does not see the tour's player");
        other.game().selectRemotePc(*self, QStringLiteral("Hunter"));
        pump();
        return press(what == QLatin1String("trade") ? other.bar().tradeButton() : other.bar().partyItem());
    }

    /// Walks one row; a text for what went wrong.
    std::optional<std::string> walk(const Row& row, int index) {
        for (const Step& step : row.reach)
            if (auto failed = perform(step)) return "reaching: " + *failed;
        const QString shows = QString::fromLatin1(row.shows);
        if (!until([&] { return shown(shows) != nullptr; }))
            return "nothing named " + shows.toStdString() + " shows (at " + whereNow() + ")";
        settle(1);
        pump();
        for (const QString& hidden : QString::fromLatin1(row.hides).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (shown(hidden)) return hidden.toStdString() + " shows over it";
        const QString file = QDir(shotDir).filePath(QStringLiteral("%1-%2.png").arg(index, 2, 10, QLatin1Char('0')).arg(QLatin1String(row.name)));
        if (!root->grab().save(file)) return "the picture was not written";
        for (const Step& step : row.close)
            if (auto failed = perform(step)) return "closing: " + *failed;
        for (const QString& gone : QString::fromLatin1(*row.gone ? row.gone : row.shows).split(QLatin1Char(' ')))
            if (!until([&] { return shown(gone) == nullptr; })) return gone.toStdString() + " stays after closing";
        return std::nullopt;
    }

    /// Walks the rows; between rows the screen returns to `home`.
    void walkAll(const std::vector<Row>& rows, int firstIndex, const std::function<bool()>& home) {
        int index = firstIndex;
        QWidget* const base = topContent();
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            const std::optional<std::string> failed = walk(row, index++);
            const auto waiting = kWaitingOn.find(row.name);
            if (waiting != kWaitingOn.end()) {
                std::printf("[tour] %s (waits on %s): %s\n", row.name, waiting->second.c_str(),
                            failed ? failed->c_str() : "passes now: take it off the list");
            } else if (failed) {
                ADD_FAILURE() << row.name << ": " << *failed;
            }
            // A failed row may leave its screen up: back to the starting screen for the next one.
            for (int i = 0; i < 6 && !until(home, 1000) && topContent() != base; ++i) {
                navigator().pop();
                pump();
            }
            ASSERT_TRUE(until(home)) << "the tour cannot go on after " << row.name;
        }
    }

    /// Does a step the tour cannot go on without.
    void must(const Step& step) {
        const std::optional<std::string> failed = perform(step);
        ASSERT_FALSE(failed.has_value()) << *failed;
    }

    QString shotDir;
    /// Painter warnings printed while the tour runs; none may be.
    std::unique_ptr<testing_support::PainterWarnings> painterWarnings;
    /// The second player.
    page_test::StackPlayer other;
};

TEST_P(PlayerTour, everyScreenOpensFromItsControlAndCloses) {
    // In from the character list, by the character's card.
    ASSERT_NO_FATAL_FAILURE(must(tap("character-enter-")));
    ASSERT_TRUE(runUntil([&] {
        game::GamePage* page = gamePage();
        return page && page->game() && page->game()->player() && page->game()->selfState() &&
               shown(QStringLiteral("hud-menu")) != nullptr;
    })) << root->router().location().toStdString();
    const auto bare = [&] {
        return gamePage() != nullptr && navigator().top() && navigator().top()->content() == gamePage() &&
               shown(QStringLiteral("game-control-pad")) != nullptr;
    };
    walkAll(gameRows(), 1, bare);

    // Out to the character list by the menu's "Characters", then the entry's own screens.
    ASSERT_NO_FATAL_FAILURE(must(tap("hud-menu")));
    ASSERT_NO_FATAL_FAILURE(must(tap("control-menu-characters")));
    ASSERT_NO_FATAL_FAILURE(must(tap("leaveDialogConfirm")));
    const auto roster = [&] {
        return root->router().location() == QStringLiteral("/characters") && shown(QStringLiteral("roster-menu"));
    };
    ASSERT_TRUE(until(roster)) << root->router().location().toStdString();
    walkAll(entryRows(), 50, roster);

    // Signed out by the list's menu, then sign-up and deletion from the sign-in page.
    ASSERT_NO_FATAL_FAILURE(must(tap("roster-menu")));
    ASSERT_NO_FATAL_FAILURE(must(tap("roster-menu-logout")));
    ASSERT_NO_FATAL_FAILURE(must(tap("logoutDialogConfirm")));
    const auto signIn = [&] { return shown(QStringLiteral("login-signup")) != nullptr; };
    ASSERT_TRUE(until(signIn)) << root->router().location().toStdString();
    walkAll({{"sign-up", {tap("login-signup")}, "signup-submit", {tap("signup-login")}},
             {"terms", {tap("login-signup"), tap("signup-terms")}, "termsBody", {tap("termsClose"), tap("signup-login")},
              "termsSheet signup-submit"},
             {"privacy", {tap("login-signup"), tap("signup-privacy")}, "termsBody",
              {tap("termsClose"), tap("signup-login")}, "termsSheet signup-submit"},
             {"deletion", {tap("entry-delete-account-action")}, "DeleteAccountPage", {tap("delete-cancel")}}},
            60, signIn);

    const QStringList warnings = painterWarnings->messages();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, PlayerTour, testing::Values("en", "ko", "ja", "zh"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
