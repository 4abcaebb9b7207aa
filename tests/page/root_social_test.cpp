// The board and direct messages in the application's real root over the local stack, during a game:
// what they take from the zone session (the speech bubble of a sent message, the character's name) and
// how they keep a guest out.
#include <QApplication>
#include <QDateTime>
#include <QPlainTextEdit>

#include "base/json.h"
#include "features/dm/social_entry.h"
#include "root_game_fixture.h"
#include "state/board_repository.h"
#include "ui/snack_bar.h"
#include "ui/text_field.h"

namespace {

using page_test::RootGame;
using testing_support::runTask;

/// The payload of the last call of the server function `id`, once there is one.
std::optional<base::json::Json> lastPayload(const game_server_peer::GameServerPeer& peer, const char* id) {
    const std::vector<game_server_peer::CallRecord> calls = peer.callsTo(id);
    if (calls.empty()) return std::nullopt;
    return base::json::parse(calls.back().payload);
}

/// A player in the zone with another account to write to.
class RootSocial : public RootGame {
protected:
    void signInPlayer() override {
        controller_->build();
        signUp(QStringLiteral("Peer"));
        ASSERT_TRUE(controller_->session());
        peerId = controller_->session()->userId();
        runTask(controller_->logout());
        signUp();
    }

    void type(const QString& name, const QString& text) {
        QWidget* field = visible(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        if (auto* plain = dynamic_cast<QPlainTextEdit*>(field))
            plain->setPlainText(text);
        else if (auto* line = dynamic_cast<ui::TextField*>(field))
            line->setText(text);
        else
            FAIL() << name.toStdString();
    }

    QString peerId;
};

TEST_F(RootSocial, aSentMessageSpeaksInTheZoneAndPostsAndCommentsCarryTheCharacterName) {
    game::GamePage* page = enterZone();
    ASSERT_NE(page, nullptr);

    // A direct message: its speech bubble in the zone, the character's name in the thread's touch.
    social_entry::showDmConversation(page, peerId, QStringLiteral("Peer"));
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("dmField")) != nullptr; }));
    type(QStringLiteral("dmField"), QStringLiteral("see you at the gate"));
    click(visible(QStringLiteral("dmSend")));
    const QString bubble = QStringLiteral("DMBUBBLE ") + peerId + QStringLiteral(" see you at the gate");
    EXPECT_TRUE(runUntil([&] {
        for (const auto& r : zonePeer->received())
            if (r.line == bubble) return true;
        return false;
    })) << "the zone shows the message over the sender";
    ASSERT_TRUE(waitReal([&] { return lastPayload(peer_, "dm_send_touch").has_value(); }));
    EXPECT_EQ(base::json::readString(*lastPayload(peer_, "dm_send_touch"), "myName").value_or("?"), "Hunter");
    navigator().pop();
    pump();

    // A post written from the HUD's board, then a comment on it.
    click(visible(QStringLiteral("hud-board")));
    // Writing asks for the board's categories first: until they have come, it says there are none.
    const auto categoriesShown = [] {
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName().startsWith(QStringLiteral("chip_")) && w->isVisible()) return true;
        return false;
    };
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("boardWrite")) != nullptr && categoriesShown(); }));
    click(visible(QStringLiteral("boardWrite")));
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("writeTitle")) != nullptr; }));
    type(QStringLiteral("writeTitle"), QStringLiteral("Party at the east gate"));
    type(QStringLiteral("writeBody"), QStringLiteral("Bring potions."));
    click(visible(QStringLiteral("writePost")));
    ASSERT_TRUE(waitReal([&] { return lastPayload(peer_, "board_post_create").has_value(); }));
    EXPECT_EQ(base::json::readString(*lastPayload(peer_, "board_post_create"), "authorName").value_or("?"), "Hunter");

    const auto posts = runTask(social::BoardRepository(*client_, *controller_->session()).postList(QStringLiteral("free")));
    ASSERT_TRUE(posts);
    ASSERT_FALSE(posts->items.isEmpty());
    const QString row = QStringLiteral("post_") + posts->items.front().postId;
    ASSERT_TRUE(waitReal([&] { return visible(row) != nullptr; }));
    click(visible(row));
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("commentInput")) != nullptr; }));
    type(QStringLiteral("commentInput"), QStringLiteral("Count me in"));
    click(visible(QStringLiteral("commentSend")));
    ASSERT_TRUE(waitReal([&] { return lastPayload(peer_, "board_comment_create").has_value(); }));
    EXPECT_EQ(base::json::readString(*lastPayload(peer_, "board_comment_create"), "authorName").value_or("?"), "Hunter");
}

/// A guest in the zone.
class RootGuest : public RootGame {
protected:
    void signInPlayer() override {
        ASSERT_TRUE(runTask(identity_->signUpAnonymously()).ok());
        character::rosterRunFlags().guestRedirectDone = true;  // stays on the roster
        startRun();
        runTask(controller_->build());
    }

    /// The gate's notice and the account-upgrade sheet show; the sheet is closed again.
    void expectGate(const char* what) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(waitReal([&] { return visible(QStringLiteral("accountUpgradeSheet")) != nullptr; }));
        QWidget* notice = navigator().currentSnackBar();
        EXPECT_TRUE(notice && notice->objectName() == QStringLiteral("guestGateNotice"));
        navigator().clearSnackBars();
        if (visible(QStringLiteral("accountUpgradeSheet"))) navigator().pop();
        pump();
    }
};

TEST_F(RootGuest, theBoardStopsAGuestAtWriteReplyAndSendWithTheNoticeAndTheAccountUpgrade) {
    const auto post = runTask(social::BoardRepository(*client_, *controller_->session())
                                  .postCreate(QStringLiteral("free"), QStringLiteral("Selling armor"), QStringLiteral("Cheap")));
    ASSERT_TRUE(post) << post.failure().text().toStdString();
    const auto comment = runTask(social::BoardRepository(*client_, *controller_->session())
                                     .commentCreate(QStringLiteral("free"), post->key, post->postId, QStringLiteral("Price?"), {}, {}));
    ASSERT_TRUE(comment) << comment.failure().text().toStdString();
    game::GamePage* page = enterZone();
    ASSERT_NE(page, nullptr);

    click(visible(QStringLiteral("hud-board")));
    // Writing asks for the board's categories first: until they have come, it says there are none.
    const auto categoriesShown = [] {
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName().startsWith(QStringLiteral("chip_")) && w->isVisible()) return true;
        return false;
    };
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("boardWrite")) != nullptr && categoriesShown(); }));
    click(visible(QStringLiteral("boardWrite")));
    expectGate("Write");
    EXPECT_EQ(visible(QStringLiteral("boardWriteView")), nullptr);

    const QString row = QStringLiteral("post_") + post->postId;
    ASSERT_TRUE(waitReal([&] { return visible(row) != nullptr; }));
    click(visible(row));
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("commentReply")) != nullptr; }));
    click(visible(QStringLiteral("commentReply")));
    expectGate("Reply");
    peer_.clearCalls();
    auto* input = visible(QStringLiteral("commentInput"));
    if (auto* line = dynamic_cast<ui::TextField*>(input)) line->setText(QStringLiteral("me too"));
    click(visible(QStringLiteral("commentSend")));
    expectGate("send");
    EXPECT_TRUE(peer_.callsTo("board_comment_create").empty());
}

TEST_F(RootGuest, theMessagesListStopsAGuestAtAThreadWithTheNoticeAndOpensNoConversation) {
    // Another account has written to the guest, so that the guest's list holds a thread.
    const std::string token = game_server_peer::GameServerPeer::unsignedIdentityToken(
        "writer-uid", "demo-virnak", QDateTime::currentSecsSinceEpoch() + 3600);
    const auto writer = runTask(client_->authenticateCustom(
        QStringLiteral("writer-uid"), true, {{QStringLiteral("id_token"), QString::fromStdString(token)}}));
    ASSERT_TRUE(writer.ok());
    const QString writerId = writer.value().userId();
    ASSERT_TRUE(runTask(social::DmRepository(*client_, writer.value())
                            .sendTouch(controller_->session()->userId(), QString(), QStringLiteral("Bora"),
                                       QStringLiteral("hello there"))));
    game::GamePage* page = enterZone();
    ASSERT_NE(page, nullptr);

    click(visible(QStringLiteral("hud-menu")));
    ASSERT_TRUE(waitReal([&] { return visible(QStringLiteral("control-menu-messages")) != nullptr; }));
    click(visible(QStringLiteral("control-menu-messages")));
    const QString row = QStringLiteral("thread_") + writerId;
    ASSERT_TRUE(waitReal([&] { return visible(row) != nullptr; }));
    peer_.clearCalls();
    click(visible(row));
    expectGate("a thread");
    EXPECT_EQ(visible(QStringLiteral("dmChatView")), nullptr) << "no conversation opens";
    EXPECT_NE(visible(QStringLiteral("dmListPage")), nullptr) << "the list stays";
    // Nothing joined, marked read or reloaded.
    pump(20);
    EXPECT_TRUE(peer_.callsTo("dm_thread_list").empty());
    EXPECT_TRUE(peer_.callsTo("dm_thread_read").empty());
}

}  // namespace
