/*
 * Checks two pieces of logic that react to events from outside the pages, without building the
 * shell. SignInReaction gets a series of AuthState values through a ValueNotifier, and the user
 * ids it reports are compared with a list. NotificationRouter gets lambdas that write down what
 * they were asked to open, and its coroutines are run to their end before the record is read.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>

#include "base/log.h"
#include "base/value_notifier.h"
#include "services/notification_router.h"
#include "sign_in_reaction.h"
#include "ui/navigator.h"

namespace {

using state::AuthState;

// Builds a session from a token made on the spot: three parts joined by dots, with the claims in
// the middle as unpadded base64url JSON. exp is a Unix time far ahead, so the session does not
// count as expired. The same token fills both arguments of restore().
nakama::Session sessionOf(const QString& userId) {
    const QByteArray claims =
        QJsonDocument(QJsonObject{{"uid", userId}, {"usn", "hunter"}, {"exp", 4102444800.0}}).toJson(QJsonDocument::Compact);
    const QByteArray token = "e30." + claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) + ".sig";
    return *nakama::Session::restore(QString::fromLatin1(token), QString::fromLatin1(token));
}

TEST(SignInReaction, reactsToEachNewUserButNotToARefreshOrASignOut) {
    struct Case {
        const char* name;
        std::vector<AuthState> states;  // after a signed-out start
        QStringList reactions;
    };
    // What counts is the path to a session, not just its user: data(u1) twice reacts once, but
    // data, loading and data again for u1 reacts twice, because a loading state lies between.
    const Case cases[] = {
        {"sign-in", {AuthState::loading({}), AuthState::data(sessionOf("u1"))}, {"u1"}},
        {"refresh of the same user", {AuthState::data(sessionOf("u1")), AuthState::data(sessionOf("u1"))}, {"u1"}},
        {"same user signs in again through loading",
         {AuthState::data(sessionOf("u1")), AuthState::loading(sessionOf("u1")), AuthState::data(sessionOf("u1"))},
         {"u1", "u1"}},
        {"another user", {AuthState::data(sessionOf("u1")), AuthState::data(sessionOf("u2"))}, {"u1", "u2"}},
        {"sign-out", {AuthState::data(sessionOf("u1")), AuthState::data({})}, {"u1"}},
        {"an error keeping the session is not a sign-in",
         {AuthState::data(sessionOf("u1")), AuthState::failed(core::AuthError{}, {}, sessionOf("u1"))},
         {"u1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base::ValueNotifier<AuthState> auth{AuthState::data({})};
        QStringList reactions;
        // The reaction starts from the signed-out value, so the first session counts as new. It is
        // declared last and so destroyed first, while the notifier and the list that its callbacks
        // use still exist.
        app::SignInReaction reaction(
            auth.value(), [&](auto listener) { return auth.listen(std::move(listener)); },
            [&](const nakama::Session& session) { reactions << session.userId(); });
        for (const AuthState& state : c.states) auth.setValue(state);
        EXPECT_EQ(reactions, c.reactions);
    }
}

/// The router with screens that record what they open.
class NotificationRouterTest : public ::testing::Test {
protected:
    // The lambdas read mounted, signedIn and postFailure when they are called, so a test can
    // change these after the router is built.
    core::NotificationRouter::Targets targets() {
        return {
            .navigator = [this] { return mounted ? &navigator : nullptr; },
            .openDm = [this](ui::Navigator&, const QString& peer) { opened << "dm:" + peer; },
            .boardAvailable = [this] { return signedIn; },
            .openBoardPost = [this](ui::Navigator&, QString category, QString key)
                -> QCoro::Task<std::optional<QString>> {
                // Recorded before the outcome is known, so a post that fails to open appears in
                // the list too. An empty result means success; a text is the reason for the
                // failure.
                opened << "post:" + category + "/" + key;
                co_return postFailure;
            },
            .openBoardSheet = [this](ui::Navigator&) { opened << "board"; },
        };
    }
    void route(core::PendingNotification notification) { QCoro::waitFor(router.route(std::move(notification))); }

    base::LogCapture log;
    ui::Navigator navigator;
    bool mounted = true;
    bool signedIn = true;
    std::optional<QString> postFailure;
    QStringList opened;
    // Declared after the members its lambdas use, so that they are built before it and outlive it.
    core::NotificationRouter router{targets()};
};

TEST_F(NotificationRouterTest, opensWhatTheNotificationPointsTo) {
    struct Case {
        core::PendingNotification notification;
        QStringList opened;
    };
    // Incomplete data decides the result: a dm without a peer opens nothing, while a board post
    // without a category falls back to the board sheet.
    const Case cases[] = {
        {{"n1", "dm", "p1", {}, {}}, {"dm:p1"}},
        {{"n2", "dm", {}, {}, {}}, {}},
        {{"n3", "board", {}, "free", "k1"}, {"post:free/k1"}},
        {{"n4", "board", {}, {}, "k1"}, {"board"}},
        {{"n5", "dispatch", {}, {}, {}}, {}},
    };
    for (const Case& c : cases) {
        opened.clear();
        route(c.notification);
        EXPECT_EQ(opened, c.opened) << c.notification.id.toStdString();
    }
    // dispatch opens nothing but is a known type, so it leaves no such log line; the unknown gift
    // leaves exactly one.
    EXPECT_TRUE(log.matching("route 미지원").isEmpty());
    route({"n6", "gift", {}, {}, {}});
    EXPECT_EQ(log.matching("[fcm] route 미지원: gift").size(), 1);
}

TEST_F(NotificationRouterTest, aPostThatCannotBeFetchedFallsBackToTheBoard) {
    postFailure = QStringLiteral("not found");
    route({"n1", "board", {}, "free", "k1"});
    EXPECT_EQ(opened, QStringList({"post:free/k1", "board"}));
    EXPECT_EQ(log.matching("[fcm] 게시판 딥링크 실패(목록 폴백): not found").size(), 1);

    opened.clear();
    signedIn = false;  // no board repository: straight to the board
    route({"n2", "board", {}, "free", "k1"});
    EXPECT_EQ(opened, QStringList({"board"}));
}

TEST_F(NotificationRouterTest, aNotificationWithoutANavigatorWaitsForTheNextConsume) {
    mounted = false;
    route({"n1", "dm", "p1", {}, {}});
    router.enqueue({"", "dm", "p2", {}, {}});  // without an id: never kept
    EXPECT_TRUE(opened.isEmpty());

    // The same router now gets a navigator from its target, and the kept p1 opens. The second call
    // shows that consuming also removes it.
    mounted = true;
    QCoro::waitFor(router.consumePending());
    EXPECT_EQ(opened, QStringList({"dm:p1"}));
    QCoro::waitFor(router.consumePending());
    EXPECT_EQ(opened, QStringList({"dm:p1"})) << "consumed once";
}

}  // namespace
