// The game page inside the application's real root over the local stack: the HUD's board and chat
// buttons, the level sent lines carry, the control menu's log-out and the shell's teardown after it,
// what a notification opens, the keyboard reaching the game right after entering and again after a
// sheet or the control menu closes, closing the window in the zone, a forced update arriving in the
// zone, and the sounds of the character list's pop-up menu.
#include <QCloseEvent>
#include <QLabel>
#include <QWindow>

#include "features/auth/entry_terminal.h"
#include "features/board/board_post_view.h"
#include "features/dm/dm_chat_view.h"
#include "features/dm/social_entry.h"
#include "features/group_chat/group_chat_button.h"
#include "features/version/version_gate_overlay.h"
#include "root_game_fixture.h"
#include "services/audio/audio_cue.h"
#include "state/board_repository.h"
#include "ui/text_field.h"
#include "ui/ui_feedback.h"

namespace {

using page_test::RootGame;
using testing_support::runTask;

TEST_F(RootGame, theHudBoardButtonOpensTheBoard) {
    game::GamePage* page = enterZone();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("hud-board")) != nullptr; }));
    EXPECT_EQ(visible(QStringLiteral("boardSheet")), nullptr);
    click(visible(QStringLiteral("hud-board")));
    EXPECT_TRUE(waitReal([&] { return visible(QStringLiteral("boardSheet")) != nullptr; }));
}

TEST_F(RootGame, loggingOutThroughTheControlMenuSignsOutAndTheShellGoesCleanly) {
    game::GamePage* page = enterZone();
    ASSERT_NE(page, nullptr);
    page->game()->onOpenControlMenu();
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("control-menu-log-out")) != nullptr; }));
    click(visible(QStringLiteral("control-menu-log-out")));
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("logoutDialogConfirm")) != nullptr; }));
    click(visible(QStringLiteral("logoutDialogConfirm")));
    EXPECT_TRUE(runUntil([&] { return !controller_->session() && root->router().location() == QStringLiteral("/login"); }))
        << root->router().location().toStdString();
    EXPECT_TRUE(std::holds_alternative<zone::ZoneSessionIdle>(
        root->container().read(app::zoneSessionProvider)->stateValue()));
    // The shell goes while the page's last waits may still be pending.
    root.reset();
    pump();
    settle(10);
}

/// The root shell in the zone with another player on the game-server peer, who has a realtime socket
/// and chat of his own and is in the global room.
class RootGameChat : public RootGame {
protected:
    void TearDown() override {
        boChat.reset();
        boParty.reset();
        RootGame::TearDown();
    }

    /// Enters the zone at level 2 (the zone says so) and brings the other player in.
    game::GamePage* enterWithAnotherPlayer() {
        game::GamePage* page = enterZone();
        if (!page) return nullptr;
        zonePeer->sendLine(QStringLiteral("PROG 0 0 400 2 0 0 0 0"));
        EXPECT_TRUE(runUntil([&] { return page->game()->level.value() == 2; }));
        const std::int64_t expiry = clock_.nowMs() / 1000 + 3600;
        const QString token = QString::fromStdString(
            game_server_peer::GameServerPeer::unsignedIdentityToken("bo-identity-uid", "demo-virnak", expiry));
        const auto signedIn = runTask(client_->authenticateCustom(QStringLiteral("bo-identity-uid"), true,
                                                                  {{QStringLiteral("id_token"), token}}));
        EXPECT_TRUE(signedIn);
        if (!signedIn) return nullptr;
        boSession = *signedIn;
        boParty = std::make_unique<social::PartyController>(realtimeConnector(), clock_, clock_,
                                                            [this] { return boSession; });
        boChat = std::make_unique<social::ChatController>(social::ChatController::Deps{
            *boParty, *client_, [this] { return boSession; }, []() -> QCoro::Task<bool> { co_return false; },
            [] { return false; }, clock_});
        boParty->ensureSocket(*boSession);
        boChat->attach(*boSession);
        runTask(boChat->ensureJoined(social::GroupChannel::global));
        EXPECT_TRUE(boChat->state().value().channelOf(social::GroupChannel::global).joined);
        return page;
    }

    /// Chooses the open chat sheet's global room and waits until the run's chat has joined it.
    void chooseGlobalRoom() {
        ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("groupChatSheet")) != nullptr; }));
        QWidget* tabs = visible(QStringLiteral("chatTabs"));
        ASSERT_NE(tabs, nullptr);
        const int tabWidth = tabs->width() / 5;  // direct messages, global, trade, party finder, AI
        QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(tabWidth + tabWidth / 2, tabs->height() / 2));
        pump();
        const auto chat = root->container().read(social::chatControllerProvider);
        ASSERT_TRUE(waitReal([&] { return chat->state().value().channelOf(social::GroupChannel::global).joined; }));
    }

    std::optional<nakama::Session> boSession;
    std::unique_ptr<social::PartyController> boParty;
    std::unique_ptr<social::ChatController> boChat;
};

TEST_F(RootGameChat, aLineSentFromTheChatSheetCarriesTheGamesLevelAndSpeaksInTheZone) {
    game::GamePage* page = enterWithAnotherPlayer();
    ASSERT_NE(page, nullptr);
    page->game()->onOpenGroupChat();  // the HUD's chat hook
    ASSERT_NO_FATAL_FAILURE(chooseGlobalRoom());
    auto* field = visible<ui::TextField>(QStringLiteral("messageField"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("hello from the zone"));
    click(visible(QStringLiteral("sendButton")));
    std::optional<int> level;
    EXPECT_TRUE(waitReal([&] {
        for (const social::ChatLine& line : boChat->state().value().channelOf(social::GroupChannel::global).messages)
            if (line.text == QStringLiteral("hello from the zone")) {
                level = line.level;
                return true;
            }
        return false;
    }));
    EXPECT_EQ(level, 2) << "the other player's badge reads Lv.2";
    // The global line also speaks over the player in the zone.
    EXPECT_TRUE(runUntil([&] {
        for (const auto& r : zonePeer->received())
            if (r.line == QStringLiteral("CHAT hello from the zone")) return true;
        return false;
    }));
}

TEST_F(RootGameChat, theHudChatButtonOpensTheChatAndCountsTheUnreadLines) {
    ASSERT_NE(enterWithAnotherPlayer(), nullptr);
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("hud-chat")) != nullptr; }));
    auto* button = dynamic_cast<group_chat::GroupChatButton*>(visible(QStringLiteral("hud-chat")));
    ASSERT_NE(button, nullptr) << "the top bar's chat button is the group chat's own";
    EXPECT_EQ(button->badge(), QString());
    click(button);
    ASSERT_NO_FATAL_FAILURE(chooseGlobalRoom());
    navigator().pop();
    pump();
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("groupChatSheet")) == nullptr; }));
    // With the sheet closed, the other player's lines count on the button.
    ASSERT_EQ(runTask(boChat->send(social::GroupChannel::global, QStringLiteral("welcome"))), true);
    EXPECT_TRUE(waitReal([&] { return button->badge() == QStringLiteral("1"); })) << button->badge().toStdString();
    pump();
    QDir().mkpath(QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR));
    EXPECT_TRUE(root->grab().save(QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR "/root_hud_chat_badge.png")));
}

/// The root with the player's own account: the entry forms, the character list's menu and the control
/// menu as the player uses them.
class RootAccounts : public RootGame {
protected:
    void signInPlayer() override {
        controller_->build();
        email = signUp();
    }

    /// Types into a visible field of an entry form as the player does.
    void type(const QString& name, const QString& text) {
        entry::EntryField* field = nullptr;
        ASSERT_TRUE(waitReal([&] { return (field = visible<entry::EntryField>(name)) != nullptr; }))
            << name.toStdString();
        ui::TextField* edit = field->input();
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, text);
        pump();
    }
    bool at(const QString& location) {
        return waitReal([&] { return root->router().location() == location; });
    }
    /// Opens the control menu and chooses `row`, then confirms the dialog that follows.
    void chooseInControlMenu(game::GamePage& page, const QString& row, const QString& confirm) {
        page.game()->onOpenControlMenu();
        ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("control-menu-") + row) != nullptr; }));
        click(visible(QStringLiteral("control-menu-") + row));
        ASSERT_TRUE(waitReal([&] { return visible(confirm) != nullptr; }));
        click(visible(confirm));
    }
    /// Logs out from the character list's account menu.
    void logOutFromTheCharacterList() {
        ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("roster-menu")) != nullptr; }));
        click(visible(QStringLiteral("roster-menu")));
        ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("roster-menu-logout")) != nullptr; }));
        click(visible(QStringLiteral("roster-menu-logout")));
        ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("logoutDialogConfirm")) != nullptr; }));
        click(visible(QStringLiteral("logoutDialogConfirm")));
    }
    /// Stays on an entry screen long enough for its live scene to start and take the asset lease.
    void lingerOnEntryScreen() {
        QElapsedTimer real;
        real.start();
        while (real.elapsed() < 800) pump(1);
    }

    QString email;
};

// Leaving the zone, logging out, signing in again and signing up a new account in one run: the entry
// screens' live scene comes and goes between them, and its release must find nothing of the zone's
// world that is gone (the entry scene does not run under reduced motion, so it is on here).
TEST_F(RootAccounts, afterLeavingTheZoneSigningInAgainAndSigningUpRunCleanly) {
    ui::Motion::setReducedOverride(false);
    game::GamePage* page = enterZone();
    ASSERT_NE(page, nullptr);
    chooseInControlMenu(*page, QStringLiteral("characters"), QStringLiteral("leaveDialogConfirm"));
    ASSERT_TRUE(runUntil([&] { return root->router().location() == QStringLiteral("/characters"); }))
        << root->router().location().toStdString();

    logOutFromTheCharacterList();
    ASSERT_TRUE(runUntil([&] { return !controller_->session() && root->router().location() == QStringLiteral("/login"); }));
    lingerOnEntryScreen();
    type(QStringLiteral("login-email"), email);
    type(QStringLiteral("login-password"), accounts_test::kPassword);
    click(visible(QStringLiteral("login-submit")));
    ASSERT_TRUE(runUntil([&] { return root->router().location() == QStringLiteral("/characters"); }))
        << "signed in again: " << root->router().location().toStdString();
    lingerOnEntryScreen();  // past the scene's release delay

    logOutFromTheCharacterList();
    ASSERT_TRUE(at(QStringLiteral("/login")));
    lingerOnEntryScreen();
    click(visible(QStringLiteral("login-signup")));
    ASSERT_TRUE(at(QStringLiteral("/signup")));
    type(QStringLiteral("signup-name"), QStringLiteral("Rin"));
    type(QStringLiteral("signup-email"), accounts_test::uniqueEmail());
    type(QStringLiteral("signup-password"), accounts_test::kPassword);
    click(visible(QStringLiteral("signup-submit")));
    ASSERT_TRUE(runUntil([&] { return root->router().location() == QStringLiteral("/characters"); }))
        << "signed up: " << root->router().location().toStdString();
    lingerOnEntryScreen();
    EXPECT_NE(controller_->session(), std::nullopt);
}

/// The window the application runs in, kept as the desktop host keeps it: a close is offered to the
/// application on "virnak/lifecycle" ("onCloseRequested") and done once it answers "confirmClose".
class HostedWindow : public QWidget {
public:
    explicit HostedWindow(engine::BinaryMessenger& platform) : channel_(platform, "virnak/lifecycle") {
        channel_.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodReply reply) {
            reply.success();
            if (call.method != "confirmClose") return;
            confirmed_ = true;
            QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
        });
    }
    ~HostedWindow() override { channel_.setMethodCallHandler({}); }
    int closeRequests() const { return closeRequests_; }
    bool closed() const { return closed_; }

protected:
    void closeEvent(QCloseEvent* event) override {
        if (!confirmed_) {
            event->ignore();
            ++closeRequests_;
            channel_.invokeMethod("onCloseRequested");
            return;
        }
        event->accept();
        closed_ = true;
    }

private:
    engine::MethodChannel channel_;
    bool confirmed_ = false;
    bool closed_ = false;
    int closeRequests_ = 0;
};

// Closing the window in the zone: one dialog, the root's, with the live-session text; "Exit"
// disconnects the zone session and the window goes. Nothing in the game page asks a second time.
TEST_F(RootGame, closingTheWindowInTheZoneAsksOnceThenDisconnectsAndCloses) {
    HostedWindow window(pair_.platform());
    window.resize(1280, 720);
    root->setParent(&window);
    root->move(0, 0);
    root->show();
    window.show();
    pump();
    game::GamePage* page = enterZone();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(root->container().read(app::zoneSessionProvider)->client());
    settle(4);  // the player stays a moment: the page's own listeners have found their window

    window.close();
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("closeDialog")) != nullptr; }));
    pump(8);
    EXPECT_EQ(window.closeRequests(), 1);
    EXPECT_EQ(root->findChildren<QWidget*>(QStringLiteral("closeDialog")).size(), 1);
    EXPECT_EQ(visible(QStringLiteral("exitDialog")), nullptr) << "the game page asks nothing of its own";
    auto* message = visible<QLabel>(QStringLiteral("closeMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Do you want to disconnect and exit?"));

    click(visible(QStringLiteral("closeExit")));
    EXPECT_TRUE(runUntil([&] { return window.closed(); })) << "the application confirmed the close";
    EXPECT_EQ(window.closeRequests(), 1);
    EXPECT_TRUE(std::holds_alternative<zone::ZoneSessionIdle>(
        root->container().read(app::zoneSessionProvider)->stateValue()))
        << "disconnected before the window went";
    root->setParent(nullptr);
}

/// What a notification opens over the signed-in shell.
class RootNotifications : public RootGame {
protected:
    void route(core::PendingNotification notification) {
        core::NotificationRouter::Targets targets;
        targets.navigator = [] { return app::rootNavigatorKey.currentState(); };
        core::NotificationRouter router{social_entry::withNotificationOpeners(std::move(targets))};
        auto routing = router.route(std::move(notification));
        waitReal([&] { return routing.isReady(); });
        pump();
    }
};

TEST_F(RootNotifications, aConversationAPostOrTheBoardOpens) {
    const QString category = QStringLiteral("free");
    const auto post = runTask(social::BoardRepository(*client_, *controller_->session())
                                  .postCreate(category, QStringLiteral("Selling armor"), QStringLiteral("Cheap")));
    ASSERT_TRUE(post) << post.failure().text().toStdString();

    route({"n1", "dm", "peer-1", {}, {}});
    EXPECT_NE(dynamic_cast<dm::DmChatView*>(topContent()), nullptr) << "the conversation as a page";
    navigator().pop();
    pump();

    route({"n2", "board", {}, category, post->key});
    EXPECT_TRUE(waitReal([&] { return dynamic_cast<board::BoardPostView*>(topContent()) != nullptr; }))
        << "the post's page";
    navigator().pop();
    pump();

    struct Case {
        const char* what;
        QString postKey;
    };
    for (const Case& c : {Case{"no post named", {}}, Case{"a post that cannot be fetched", QStringLiteral("gone")}}) {
        SCOPED_TRACE(c.what);
        route({"n3", "board", {}, category, c.postKey});
        EXPECT_TRUE(waitReal([&] { return visible(QStringLiteral("boardSheet")) != nullptr; }));
        navigator().pop();
        pump();
        EXPECT_TRUE(waitReal([&] { return visible(QStringLiteral("boardSheet")) == nullptr; }));
    }
}

/// Movement lines the zone peer received whose intent is not zero.
int movingInputsAtPeer(const zonepeer::ZoneTestPeer& peer) {
    int moving = 0;
    for (const auto& r : peer.received()) {
        const QStringList t = r.line.split(QLatin1Char(' '));
        if (t.value(0) == QLatin1String("INPUT") && (t.value(2).toInt() != 0 || t.value(3).toInt() != 0)) ++moving;
    }
    return moving;
}

class RootGameKeys : public RootGame {
protected:
    /// Holds W on the window for 600 ms of zone time, as a player does.
    void holdW() {
        QWindow* window = root->windowHandle();
        ASSERT_NE(window, nullptr);
        QTest::keyPress(window, Qt::Key_W);
        for (int ms = 0; ms < 600; ms += 16) {
            pump(1);
            zoneClock.advance(16);
        }
        QTest::keyRelease(window, Qt::Key_W);
        pump();
    }
};

TEST_F(RootGameKeys, aMovementKeyHeldRightAfterEnteringMovesThePlayerWithoutAClick) {
    game::GamePage* page = enterZone();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->findChild<QWidget*>(QStringLiteral("gameView")), nullptr);
    // The world takes keys once it has finished loading.
    ASSERT_TRUE(runUntil([&] { return page->game()->player()->isMounted(); }));
    EXPECT_EQ(movingInputsAtPeer(*zonePeer), 0);
    // The key goes where the window sends it, as a player's key press does.
    holdW();
    QWidget* focus = root->focusWidget();
    EXPECT_GT(movingInputsAtPeer(*zonePeer), 0)
        << "keyboard focus on " << (focus ? focus->objectName().toStdString() : std::string("nothing"));
}

TEST_F(RootGameKeys, theKeyboardReturnsToTheGameAfterASheetOrTheControlMenuCloses) {
    game::GamePage* page = enterZone();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([&] { return page->game()->player()->isMounted(); }));
    struct Case {
        const char* what;
        const char* opener;
        const char* shows;
    };
    const Case cases[] = {
        {"a sheet (the board)", "hud-board", "boardSheet"},
        {"the control menu", "hud-menu", "control-menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(waitReal([&] { return visible(QString::fromLatin1(c.opener)) != nullptr; }));
        click(visible(QString::fromLatin1(c.opener)));
        ASSERT_TRUE(waitReal([&] { return visible(QString::fromLatin1(c.shows)) != nullptr; }));
        // Closed with the close key, which the window sends where the focus is.
        QTest::keyClick(root->windowHandle(), Qt::Key_Escape);
        ASSERT_TRUE(waitReal([&] { return visible(QString::fromLatin1(c.shows)) == nullptr && !navigator().animating(); }));
        pump();
        const int before = movingInputsAtPeer(*zonePeer);
        ASSERT_NO_FATAL_FAILURE(holdW());
        QWidget* focus = root->focusWidget();
        EXPECT_GT(movingInputsAtPeer(*zonePeer), before)
            << "keyboard focus on " << (focus ? focus->objectName().toStdString() : std::string("nothing"));
    }
}

// A forced update that arrives while the character is in the zone (here with a new session value, as
// the page's session refresh gives one): the update page replaces the application, and the game
// behind it ends as leaving ends it.
TEST_F(RootGame, aForcedUpdateInTheZoneEndsTheGameBehindTheUpdatePage) {
    QPointer<game::GamePage> page = enterZone();
    ASSERT_FALSE(page.isNull());
    ASSERT_TRUE(root->container().read(app::zoneSessionProvider)->client());
    peer_.inject("boot_check", game_server_peer::InjectedFailure::reply(R"({"status":"force_update"})"), -1);
    ASSERT_TRUE(runTask(controller_->refreshNow()));
    ASSERT_TRUE(runUntil([&] {
        QWidget* update = root->gateOverlay()->updateRequiredPage();
        return update && update->isVisible();
    }));

    EXPECT_TRUE(runUntil([&] { return !zonePeer->receivedOfKind(QStringLiteral("BYE")).isEmpty(); }))
        << "the zone heard goodbye";
    EXPECT_TRUE(runUntil([&] { return page.isNull(); })) << "the game page went, its game with it";
    EXPECT_EQ(game::IsoHuntGame::activeNotifier().value(), nullptr);
    EXPECT_EQ(root->router().location(), QStringLiteral("/characters"));
    EXPECT_TRUE(runUntil([&] {
        return std::holds_alternative<zone::ZoneSessionIdle>(root->container().read(app::zoneSessionProvider)->stateValue());
    })) << "the zone session ended";
    // Nothing of the game runs on: the zone hears nothing more.
    const qsizetype heard = zonePeer->received().size();
    run(3000);
    EXPECT_EQ(zonePeer->received().size(), heard);
    QDir().mkpath(QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR));
    EXPECT_TRUE(root->grab().save(QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR "/root_update_required_in_zone.png")));
}

/// The root on the character list, with the interface's cues recorded instead of played.
class RootMenuSounds : public RootGame {
protected:
    void SetUp() override {
        RootGame::SetUp();
        app::UiFeedback::setCuePlayer([this](game_audio::AudioCue cue) { cues.push_back(cue); });
    }
    void TearDown() override {
        app::UiFeedback::setCuePlayer({});
        RootGame::TearDown();
    }
    std::vector<game_audio::AudioCue> cues;
};

TEST_F(RootMenuSounds, aPopupMenuSoundsOpenThenCloseAndNeverAClick) {
    using game_audio::AudioCue;
    struct Case {
        const char* what;
        std::function<void(QWidget* menu)> close;
    };
    const Case cases[] = {
        {"choosing a row", [this](QWidget*) { click(visible(QStringLiteral("roster-menu-refresh"))); }},
        {"a tap outside it",
         [this](QWidget* menu) {
             QWidget* layer = menu->parentWidget();
             QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(20, layer->height() - 20));
             pump();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("roster-menu")) != nullptr; }));
        pump();
        cues.clear();
        click(visible(QStringLiteral("roster-menu")));
        QWidget* menu = visible(QStringLiteral("roster-account-menu"));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(cues, std::vector<AudioCue>{AudioCue::uiOpen});
        QDir().mkpath(QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR));
        EXPECT_TRUE(root->grab().save(QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR "/root_account_menu.png")));
        cues.clear();
        c.close(menu);
        EXPECT_TRUE(waitReal([&] { return visible(QStringLiteral("roster-account-menu")) == nullptr; }));
        EXPECT_EQ(cues, std::vector<AudioCue>{AudioCue::uiClose});
    }
}

}  // namespace
