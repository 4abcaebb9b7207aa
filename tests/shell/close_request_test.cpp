/*
 * Drives the shell's close request from the question to the reply and checks what happens on the
 * way. A request opens a dialog; its exit button disconnects a live zone session and then sends
 * confirmClose, while cancel ends the request without sending it. Disconnects and channel calls go
 * into one shared event list, so their order can be compared, and closeReplies counts the requests
 * that have ended. Further tests cover the update page, an unrelated lifecycle method and memory
 * pressure.
 */
#include "shell_fixture.h"

#include <QAbstractButton>

#include "state/active_game.h"

namespace {

using shell_test::pump;
using shell_test::ShellTest;

// A missing label gives an empty text, so the comparison fails instead of crashing. The dialog
// itself must not be null, which the callers assert first.
QString labelText(QWidget* dialog, const char* name) {
    auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

/// A zone session that is live until disconnected, recording the disconnect among the channel's events.
struct LiveZone {
    // The callbacks capture this object and the event list by address. Both must outlive the copy
    // of the link given to the shell, and a copied LiveZone would still drive the first one.
    explicit LiveZone(std::vector<std::string>& events) {
        link.isLive = [this] { return live; };
        // A plain lambda that calls the member coroutine: the coroutine's frame holds this and the
        // reference itself, so it does not depend on the lambda's captures once started.
        link.disconnect = [this, &events]() -> QCoro::Task<> { return disconnect(events); };
    }
    QCoro::Task<> disconnect(std::vector<std::string>& events) {
        events.push_back("disconnect");
        live = false;
        co_return;
    }
    bool live = true;
    app::ZoneLink link;
};

TEST_F(ShellTest, withoutAZoneSessionAsksToQuitTheAppAndConfirmsAfterExit) {
    start();
    requestClose();
    ASSERT_NE(closeDialog(), nullptr);
    EXPECT_EQ(labelText(closeDialog(), "closeMessage"), "Do you want to quit the app?");
    // Asking alone sends nothing and leaves the request unanswered until a button is pressed.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(closeReplies, 0);
    click("closeExit");
    EXPECT_EQ(events, std::vector<std::string>{"confirmClose"});
    EXPECT_EQ(closeReplies, 1);
    EXPECT_TRUE(root->closeInProgress());
}

TEST_F(ShellTest, withALiveZoneSessionDisconnectsBeforeConfirmingTheClose) {
    LiveZone live(events);
    *zone = live.link;
    start();
    requestClose();
    ASSERT_NE(closeDialog(), nullptr);
    EXPECT_EQ(labelText(closeDialog(), "closeMessage"), "Do you want to disconnect and exit?");
    EXPECT_TRUE(events.empty());
    click("closeExit");
    // The session has to be gone before confirmClose lets the app end.
    EXPECT_EQ(events, (std::vector<std::string>{"disconnect", "confirmClose"}));
}

TEST_F(ShellTest, cancelKeepsTheAppAndASecondRequestAsksAgain) {
    start();
    requestClose();
    click("closeCancel");
    pump();
    EXPECT_EQ(closeDialog(), nullptr);
    EXPECT_FALSE(root->closeInProgress());
    // Cancelling also ends the request with a reply; confirmClose alone is held back.
    EXPECT_EQ(closeReplies, 1);
    EXPECT_TRUE(events.empty());
    requestClose();
    EXPECT_EQ(closeDialogs(), 1);
    // The cancelled request leaves nothing behind that blocks this new one.
    EXPECT_TRUE(root->closeInProgress());
}

TEST_F(ShellTest, requestsWhileTheDialogIsOpenShowOneDialog) {
    start();
    requestClose();
    requestClose();
    requestClose();
    EXPECT_EQ(closeDialogs(), 1);
    // Two levels: the page and a single dialog on it.
    EXPECT_EQ(navigator().depth(), 2);
    // The extra requests end at once; the first ends when the dialog is answered.
    EXPECT_EQ(closeReplies, 2);
    click("closeExit");
    // Two extra requests and the answered one make 2 + 1 = 3 replies, yet the close is confirmed
    // once.
    EXPECT_EQ(closeReplies, 3);
    EXPECT_EQ(events, std::vector<std::string>{"confirmClose"});
}

TEST_F(ShellTest, theCloseDialogIsNotDismissedByATapOutsideIt) {
    start();
    requestClose();
    // The dialog's route widget is clicked near its corner, away from the dialog box.
    QTest::mouseClick(navigator().findChild<QWidget*>(QStringLiteral("route:closeDialog")), Qt::LeftButton, {},
                      QPoint(5, 5));
    pump();
    EXPECT_NE(closeDialog(), nullptr);
    EXPECT_TRUE(root->closeInProgress());
}

TEST_F(ShellTest, theCloseDialogSpeaksTheDisplayLanguage) {
    start(app::SignInState::signedOut(), QStringLiteral("ko_KR"));
    requestClose();
    ASSERT_NE(closeDialog(), nullptr);
    EXPECT_EQ(labelText(closeDialog(), "closeMessage"), QString::fromUtf8("앱을 종료하시겠습니까?"));
    EXPECT_EQ(root->findChild<QAbstractButton*>(QStringLiteral("closeCancel"))->text(), QString::fromUtf8("취소"));
    EXPECT_EQ(root->findChild<QAbstractButton*>(QStringLiteral("closeExit"))->text(), QString::fromUtf8("종료"));
}

TEST_F(ShellTest, whileTheUpdatePageCoversEverythingTheCloseGoesOnWithoutADialog) {
    start();
    // Forcing an update through the gate puts up the covering page; the request then confirms with
    // no button pressed.
    gate->setValue(app::GateState{version::VersionGate{version::VersionGateStatus::forceUpdate, {}, {}, {}}, false});
    requestClose();
    EXPECT_EQ(closeDialog(), nullptr);
    EXPECT_EQ(events, std::vector<std::string>{"confirmClose"});
}

TEST_F(ShellTest, otherLifecycleMethodsAreAnsweredWithoutEffect) {
    start();
    bool answered = false;
    // The callback writes to a local by reference, so the reply has to arrive within this test;
    // pump() gives it the chance.
    platform.invokeMethod("somethingElse", {}, [&](const engine::MethodResult& r) {
        answered = r.kind == engine::MethodResult::Kind::Success;
    });
    pump();
    EXPECT_TRUE(answered);
    EXPECT_EQ(closeDialog(), nullptr);
    EXPECT_FALSE(root->closeInProgress());
}

struct CountingGame final : app::ActiveGame {
    void emergencyReleaseSprites() override { ++releases; }
    int releases = 0;
};

TEST_F(ShellTest, memoryPressureReleasesTheLiveGamesSpritesAndIsHarmlessWithoutOne) {
    start();
    root->didHaveMemoryPressure();
    CountingGame game;
    app::activeGameNotifier().setValue(&game);
    root->didHaveMemoryPressure();
    // The notifier holds a plain pointer to the local game, so it is cleared before the game goes
    // out of scope. Of the two pressure calls, the first found no game, which leaves one release
    // to count.
    app::activeGameNotifier().setValue(nullptr);
    EXPECT_EQ(game.releases, 1);
}

}  // namespace
