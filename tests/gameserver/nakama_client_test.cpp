// The game-server client against the test peer: authorization of each call kind, sessions read from
// the tokens, refresh and logout, account, storage, and calls that never block the UI thread.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>

#include "game_server_fixture.h"
#include "nakama/auth_header.h"
#include "nakama/token_claims.h"

namespace gameserver_test {
namespace {

using game_server_peer::InjectedFailure;

class NakamaClientTest : public GameServerTest {};

// The header encodes the key followed by a colon and nothing after it. The colon has to stay even
// though the password is empty: a 32-character key gives 33 bytes, hence 44 base64 characters.
TEST_F(NakamaClientTest, BasicAuthorizationIsTheServerKeyWithAnEmptyPassword) {
    EXPECT_EQ(nakama::basicAuthorization(QStringLiteral("0123456789abcdef0123456789abcdef")),
              "Basic " + QByteArray("0123456789abcdef0123456789abcdef:").toBase64().toStdString());
    EXPECT_EQ(nakama::bearerAuthorization(QStringLiteral("t.o.k")), "Bearer t.o.k");
}

// Makes one call of each kind and looks up the recorded header by method name. Calls that act on a
// session use its token, while signing in and refreshing use the server key.
TEST_F(NakamaClientTest, EachCallKindCarriesItsAuthorizationHeader) {
    const std::string basic = nakama::basicAuthorization(QString::fromStdString(peer_.config().serverKey));
    const std::string bearer = nakama::bearerAuthorization(session().token());
    // Removes the fixture's own sign-in, which would otherwise add a second AuthenticateCustom and
    // break the count.
    peer_.clearCalls();

    ASSERT_TRUE(run(client_->getAccount(session())));
    ASSERT_TRUE(run(client_->updateAccount(session(), QStringLiteral("Hunter"))));
    ASSERT_TRUE(run(client_->readStorageObjects(session(), {})));
    ASSERT_TRUE(run(client_->writeStorageObjects(
        session(), {{QStringLiteral("settings"), QStringLiteral("k"), QStringLiteral("{}"), {}, 1, 1}})));
    ASSERT_TRUE(run(client_->rpc(session(), QStringLiteral("character_list"), QStringLiteral("{}"))));
    // Comes after the calls that use the first session. The logout then uses the refreshed
    // session, so its expected header is built from the new token and not from the one captured
    // above.
    const auto refreshed = run(client_->sessionRefresh(session()));
    ASSERT_TRUE(refreshed);
    ASSERT_TRUE(run(client_->sessionLogout(*refreshed)));
    signIn("player-two-uid");

    const std::map<std::string, std::string> expected = {
        {"GetAccount", bearer},
        {"UpdateAccount", bearer},
        {"ReadStorageObjects", bearer},
        {"WriteStorageObjects", bearer},
        {"RpcFunc", bearer},
        {"SessionRefresh", basic},
        {"SessionLogout", nakama::bearerAuthorization(refreshed->token())},
        {"AuthenticateCustom", basic},
    };
    const auto calls = peer_.calls();
    // Eight calls for eight table entries. It is fatal so that a wrong count is reported before
    // the lookups, where an unknown method would throw.
    ASSERT_EQ(calls.size(), expected.size());
    for (const auto& call : calls) {
        SCOPED_TRACE(call.method);
        EXPECT_EQ(call.authorization, expected.at(call.method));
    }
}

// Compares the session's fields with what the peer knows and with the real time, as the client
// takes them from the token without another call.
TEST_F(NakamaClientTest, SessionIsReadFromTheTokenClaims) {
    const auto userId = peer_.userIdOf("player-one-uid");
    ASSERT_TRUE(userId);
    EXPECT_EQ(session().userId().toStdString(), *userId);
    EXPECT_TRUE(session().created());
    const auto nowSec = QDateTime::currentSecsSinceEpoch();
    // The token lives for 3600 s; the 5 s of tolerance covers the time between the sign-in and
    // this reading of the clock.
    EXPECT_NEAR(static_cast<double>(session().expireTime()), static_cast<double>(nowSec + 3600), 5.0);
    EXPECT_GT(session().refreshExpireTime(), session().expireTime());
    EXPECT_TRUE(session().vars().contains(QStringLiteral("id_token")));
    EXPECT_FALSE(session().isExpired(clock_.nowMs()));
    // Expiry is inclusive: at exactly the expiry second, converted to milliseconds, the session
    // already counts as expired.
    EXPECT_TRUE(session().isExpired(session().expireTime() * 1000));

    // A second sign-in finds the same account.
    const auto again = signIn("player-one-uid");
    EXPECT_FALSE(again.created());
    EXPECT_EQ(again.userId(), session().userId());
}

// Each case spoils one of the two tokens and takes the other from a live session, so a refusal can
// only come from the spoiled one.
TEST_F(NakamaClientTest, SessionRestoreRefusesUnreadableTokens) {
    struct Case {
        const char* name;
        QString token;
        QString refresh;
    };
    const Case cases[] = {
        {"empty refresh token", session().token(), QString()},
        {"empty token", QString(), session().refreshToken()},
        {"not three parts", QStringLiteral("abc.def"), session().refreshToken()},
        {"claims not base64", QStringLiteral("a.!!!.c"), session().refreshToken()},
        {"claims without uid", QStringLiteral("a.") + QByteArray(R"({"exp":5})").toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) + QStringLiteral(".c"), session().refreshToken()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(nakama::Session::restore(c.token, c.refresh));
    }
    // The same tokens unspoiled must restore, which shows that the cases above are not refused for
    // some other reason.
    const auto restored = nakama::Session::restore(session().token(), session().refreshToken());
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->userId(), session().userId());
    EXPECT_EQ(restored->expireTime(), session().expireTime());
}

// Follows a session through refresh and logout. The variable passed to the refresh must appear in
// the new session, and the logout must end both of its tokens.
TEST_F(NakamaClientTest, RefreshGivesANewSessionAndLogoutEndsIt) {
    const auto refreshed = run(client_->sessionRefresh(session(), {{QStringLiteral("extra"), QStringLiteral("1")}}));
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(refreshed->userId(), session().userId());
    EXPECT_NE(refreshed->token(), session().token());
    EXPECT_EQ(refreshed->vars().value(QStringLiteral("extra")), QStringLiteral("1"));

    ASSERT_TRUE(run(client_->sessionLogout(*refreshed)));
    // This token has not reached its expiry, so the refusal comes from the logout.
    const auto afterLogout = run(client_->getAccount(*refreshed));
    ASSERT_FALSE(afterLogout);
    EXPECT_TRUE(afterLogout.failure().is(nakama::StatusCode::unauthenticated));
    // The refresh token has to be dead too, or a logged-out player could obtain a new session with
    // it.
    EXPECT_FALSE(run(client_->sessionRefresh(*refreshed)));
}

// Uses a Korean name, so a mistake in the conversion to or from UTF-8 would show in the value read
// back.
TEST_F(NakamaClientTest, AccountReadAndDisplayNameWrite) {
    ASSERT_TRUE(run(client_->updateAccount(session(), QStringLiteral("은빛 사냥꾼"))));
    const auto account = run(client_->getAccount(session(), nakama::withDeadline(10'000)));
    ASSERT_TRUE(account);
    EXPECT_EQ(account->userId, session().userId());
    EXPECT_EQ(account->displayName, QStringLiteral("은빛 사냥꾼"));
    EXPECT_EQ(account->customId, QStringLiteral("player-one-uid"));
}

// Three sign-ins, each wrong in one respect: the server key, the identity the token was issued
// for, or the token's absence.
TEST_F(NakamaClientTest, AuthenticationIsRefusedWithoutAValidKeyOrIdentity) {
    nakama::NakamaClient wrongKey({QStringLiteral("127.0.0.1"), peer_.port(), QStringLiteral("not-the-key"), false});
    // Issued for player-x-uid; the second attempt below presents it for player-y-uid and must be
    // refused.
    const auto vars = QMap<QString, QString>{{QStringLiteral("id_token"), QString::fromStdString(identityToken("player-x-uid"))}};
    const auto badKey = run(wrongKey.authenticateCustom(QStringLiteral("player-x-uid"), true, vars));
    ASSERT_FALSE(badKey);
    EXPECT_TRUE(badKey.failure().is(nakama::StatusCode::unauthenticated));

    const auto otherUser = run(client_->authenticateCustom(QStringLiteral("player-y-uid"), true, vars));
    ASSERT_FALSE(otherUser);
    EXPECT_TRUE(otherUser.failure().is(nakama::StatusCode::unauthenticated));

    const auto noToken = run(client_->authenticateCustom(QStringLiteral("player-x-uid"), true, {}));
    EXPECT_FALSE(noToken);
    // The refused attempts must not have left an account behind.
    EXPECT_FALSE(peer_.userIdOf("player-x-uid"));
}

// One player writes an object, then another asks for it together with a key that does not exist.
TEST_F(NakamaClientTest, StorageIsOwnerOnlyAndMissingKeysGiveNoObject) {
    const auto other = signIn("player-two-uid");
    ASSERT_TRUE(run(client_->writeStorageObjects(
        other, {{QStringLiteral("settings"), QStringLiteral("secret"), QStringLiteral(R"({"a":1})"), {}, 1, 1}})));

    // Neither the forbidden object nor the missing one is an error: the call succeeds with an
    // empty list, so a caller cannot tell the two apart.
    const auto read = run(client_->readStorageObjects(
        session(), {{QStringLiteral("settings"), QStringLiteral("secret"), other.userId()},
                    {QStringLiteral("settings"), QStringLiteral("missing"), session().userId()}}));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isEmpty());

    // The owner's read proves that the object was stored, so the empty answer above was due to its
    // permissions.
    const auto own = run(client_->readStorageObjects(
        other, {{QStringLiteral("settings"), QStringLiteral("secret"), other.userId()}}));
    ASSERT_TRUE(own);
    ASSERT_EQ(own->size(), 1);
    EXPECT_EQ(own->first().value, QStringLiteral(R"({"a":1})"));
    EXPECT_EQ(own->first().permissionRead, 1);
    EXPECT_EQ(own->first().permissionWrite, 1);
}

TEST_F(NakamaClientTest, InjectedStatusAndRefusalReachTheCaller) {
    // Status 14 is UNAVAILABLE in gRPC, and the failure's text puts that name before the server's
    // message.
    peer_.inject("character_list", InjectedFailure::status(14, "down for maintenance"));
    const auto unavailable = run(client_->rpc(session(), QStringLiteral("character_list"), QStringLiteral("{}")));
    ASSERT_FALSE(unavailable);
    EXPECT_EQ(unavailable.failure().text(), QStringLiteral("UNAVAILABLE: down for maintenance"));

    // For a refusal the bare reason must arrive as the message, so that callers can compare it
    // with a known word.
    peer_.inject("character_create", InjectedFailure::refusal("name_taken"));
    const auto refused = run(client_->rpc(session(), QStringLiteral("character_create"), QStringLiteral("{}")));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, QStringLiteral("name_taken"));

    // Each injection was used once.
    EXPECT_TRUE(run(client_->rpc(session(), QStringLiteral("character_list"), QStringLiteral("{}"))));
}

TEST_F(NakamaClientTest, TransportSecurityIsUsedWhenTheSettingAsksForIt) {
    // The peer speaks plain gRPC only: a client with transport security cannot reach it.
    nakama::NakamaClient secure({QStringLiteral("127.0.0.1"), peer_.port(),
                                 QString::fromStdString(peer_.config().serverKey), true});
    // The deadline bounds the test if the handshake stalls. Depending on which comes first, the
    // connection failure or the deadline, either status is accepted below.
    const auto result = run(secure.getAccount(session(), nakama::withDeadline(3000)));
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.failure().is(nakama::StatusCode::unavailable) ||
                result.failure().is(nakama::StatusCode::deadlineExceeded))
        << result.failure().text().toStdString();
    // The failure has to happen before any request reaches the server.
    EXPECT_TRUE(peer_.callsTo("GetAccount").empty());
}

// A hung server: the call waits on gRPC's threads while the UI thread's loop keeps running, and
// the call's deadline ends it with the deadline error.
TEST_F(NakamaClientTest, AHungCallFailsAtItsDeadlineWhileTheUiThreadRuns) {
    // Injected under the method name, so it applies to whichever server function is called next.
    peer_.inject("RpcFunc", InjectedFailure::hang());
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // At 10 ms a tick, a 300 ms wait leaves room for about 30 ticks; asking for only 5 tolerates a
    // slow machine, while a blocked loop would give none.
    ticker.start(10);

    const auto result =
        run(client_->rpc(session(), QStringLiteral("character_list"), QStringLiteral("{}"), nakama::withDeadline(300)));
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.failure().is(nakama::StatusCode::deadlineExceeded)) << result.failure().text().toStdString();
    EXPECT_GE(ticks, 5);  // the loop turned while the call hung
    const auto calls = peer_.callsTo("character_list");
    // Exactly one call: a hung request is not sent again when its deadline passes.
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_TRUE(calls.front().deadlineMs);
    EXPECT_LE(*calls.front().deadlineMs, 400);  // the wire rounds it up a little
}

// Destroys the client while its call is still waiting; the task must still finish with the
// deadline error and not hang or touch freed memory.
TEST_F(NakamaClientTest, ACallOutlivesItsClient) {
    peer_.inject("RpcFunc", InjectedFailure::hang());
    // A client of its own, so the fixture's stays usable.
    auto client = std::make_unique<nakama::NakamaClient>(client_->endpoint());
    // The task starts running when it is created, so the call is already under way when the client
    // goes.
    auto task = client->rpc(session(), QStringLiteral("boot_check"), QStringLiteral("{}"), nakama::withDeadline(200));
    client.reset();
    const auto result = run(std::move(task));
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.failure().is(nakama::StatusCode::deadlineExceeded));
}

}  // namespace
}  // namespace gameserver_test
