// The game page inside the application's real root over the local stack: the HUD's board and chat
// buttons, the level sent lines carry, the control menu's log-out and the shell's teardown after it,
// and what a notification opens.
#include "features/board/board_post_view.h"
#include "features/dm/dm_chat_view.h"
#include "features/dm/social_entry.h"
#include "features/group_chat/group_chat_button.h"
#include "root_game_fixture.h"
#include "state/board_repository.h"
#include "ui/text_field.h"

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

TEST_F(RootGameChat, aLineSentFromTheChatSheetCarriesTheGamesLevel) {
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

}  // namespace
