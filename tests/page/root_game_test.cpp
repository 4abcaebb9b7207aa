// The game page inside the application's real root over the local stack: the HUD's board button,
// the control menu's log-out and the shell's teardown after it, what a notification opens, and the
// keyboard reaching the game right after entering.
#include <QWindow>

#include "features/board/board_post_view.h"
#include "features/dm/dm_chat_view.h"
#include "features/dm/social_entry.h"
#include "root_game_fixture.h"
#include "state/board_repository.h"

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

TEST_F(RootGame, aMovementKeyHeldRightAfterEnteringMovesThePlayerWithoutAClick) {
    game::GamePage* page = enterZone();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->findChild<QWidget*>(QStringLiteral("gameView")), nullptr);
    // The world takes keys once it has finished loading.
    ASSERT_TRUE(runUntil([&] { return page->game()->player()->isMounted(); }));
    EXPECT_EQ(movingInputsAtPeer(*zonePeer), 0);
    // The key goes where the window sends it, as a player's key press does.
    QWindow* window = root->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::keyPress(window, Qt::Key_W);
    for (int ms = 0; ms < 600; ms += 16) {
        pump(1);
        zoneClock.advance(16);
    }
    QTest::keyRelease(window, Qt::Key_W);
    pump();
    QWidget* focus = root->focusWidget();
    EXPECT_GT(movingInputsAtPeer(*zonePeer), 0)
        << "keyboard focus on " << (focus ? focus->objectName().toStdString() : std::string("nothing"));
}

}  // namespace
