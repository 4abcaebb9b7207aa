// The account session controller end to end: the identity-service emulator and the game-server
// test peer on loopback, secure storage in memory, time on the manual clock.
#include <gtest/gtest.h>

#include <QTcpServer>

#include "account_fixture.h"
#include "base/log.h"
#include "core/auth_error_message.h"
#include "l10n/app_localizations.h"

namespace accounts_test {
namespace {

using state::AuthState;
using state::TokenStore;

// Each test drives one controller through account operations, then compares what it left in
// several places: the controller's state, the stored tokens, the identity service's user, the
// calls the peer counted and the captured log. A sign-in goes to the identity service first and
// then to the game server, so a test can break either step alone. Tests about an earlier user put
// that user in place first, then call startRun and build, which makes a new controller find it.
// Expiry is steered by setting the manual clock relative to the session's own expiry time.
class AuthControllerTest : public AccountTest {};

TEST_F(AuthControllerTest, signUpThenSignInYieldsASessionAndNeverLogsASecret) {
    base::LogCapture log;
    // The padded name checks trimming: the peer must hold "Ann" without the surrounding spaces.
    const QString email = signUp(QStringLiteral("  Ann  "));
    const auto first = controller_->session();
    ASSERT_TRUE(first);
    EXPECT_EQ(peer_.displayNameOf(first->userId().toStdString()), "Ann");
    EXPECT_EQ(stored(TokenStore::kToken), first->token());
    EXPECT_EQ(stored(TokenStore::kRefresh), first->refreshToken());
    EXPECT_EQ(stored(TokenStore::kFirebaseUid), firebase_->currentUser()->uid);
    // Fetched while the user is still signed in, because the logout below leaves no current user
    // to ask for a token.
    const QString idToken = runTask(firebase_->idToken()).value();

    runTask(controller_->logout());
    EXPECT_EQ(controller_->state().value(), AuthState::data(std::nullopt));
    EXPECT_TRUE(nothingStored());
    EXPECT_EQ(firebase_->currentUser(), std::nullopt);

    runTask(controller_->signInEmail(email, kPassword));
    const auto second = controller_->session();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->userId(), first->userId());
    // The account already existed at this second sign-in, so the session must not report it as
    // newly created.
    EXPECT_FALSE(second->created());

    const QString lines = log.lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QString::fromUtf8("[AUTH] 토큰 저장 성공 (다음 실행 시 자동 로그인)")));
    const QStringList secrets{kPassword,      email, idToken, first->token(), first->refreshToken(),
                              second->token()};
    for (const QString& secret : secrets) {
        // An empty string is contained in every string, so a value that was never filled in would
        // otherwise be reported below as a leak.
        ASSERT_FALSE(secret.isEmpty());
        EXPECT_FALSE(lines.contains(secret)) << "a secret reached the log";
    }
}

TEST_F(AuthControllerTest, aWrongPasswordEndsInTheErrorStateWithItsText) {
    const QString email = signUp();
    runTask(controller_->logout());
    // Capturing starts after the sign-up and logout, so the counts below cover the failed sign-in
    // alone.
    base::LogCapture log;
    runTask(controller_->signInEmail(email, QStringLiteral("wrong-password-1")));
    const AuthState& state = controller_->state().value();
    ASSERT_TRUE(state.hasError());
    EXPECT_EQ(state.session, std::nullopt);
    EXPECT_EQ(core::authErrorMessage(*state.error, l10n::AppLocalizationsEn(), true),
              "Incorrect password. Please try again.");
    EXPECT_EQ(
        log.matching(QString::fromUtf8("[AUTH] 인증 실패 — FirebaseAuthException · wrong-password")).size(),
        1);
    EXPECT_EQ(log.matching("[AUTH] stack:").size(), 1);
    EXPECT_TRUE(nothingStored());
}

TEST_F(AuthControllerTest, anUnreachableIdentityServiceShowsTheConnectionText) {
    // Listening on port 0 lets the system pick a free port; closing the server again leaves an
    // address where nothing accepts connections.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    // The port has to be read before close(), since a server that is not listening reports port 0.
    identityEndpoint_ = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    startRun();
    runTask(controller_->signInEmail(uniqueEmail(), kPassword));
    const AuthState& state = controller_->state().value();
    ASSERT_TRUE(state.hasError());
    EXPECT_EQ(core::authErrorMessage(*state.error, l10n::AppLocalizationsKo(), true),
              QString::fromUtf8("서버에 연결할 수 없습니다. 인터넷 연결을 확인한 뒤 다시 시도해 주세요."));
}

TEST_F(AuthControllerTest, anUnreachableGameServerFailsTheSignInWithTheConnectionText) {
    const QString email = signUp();
    runTask(controller_->logout());
    // Only the game server goes away. The identity service still accepts the password, so the
    // failure comes from the second step of the sign-in.
    peer_.stop();
    runTask(controller_->signInEmail(email, kPassword));
    const AuthState& state = controller_->state().value();
    ASSERT_TRUE(state.hasError());
    EXPECT_EQ(core::authErrorMessage(*state.error, l10n::AppLocalizationsEn()),
              "Can't reach the server. Check your connection and try again.");
}

TEST_F(AuthControllerTest, aSlowGameServerRunsIntoTheTimeLimit) {
    const QString email = signUp();
    runTask(controller_->logout());
    // The peer takes the call but does not answer it, so the controller's own time limit has to
    // end the sign-in.
    peer_.inject("AuthenticateCustom", game_server_peer::InjectedFailure::hang());
    runTask(controller_->signInEmail(email, kPassword));
    peer_.releaseHangs();
    const AuthState& state = controller_->state().value();
    ASSERT_TRUE(state.hasError());
    // The code is a variant: a game-server failure holds a number, while an identity failure holds
    // a string such as "no-app". std::get throws if the other kind is held, which also fails the
    // test.
    EXPECT_EQ(std::get<std::int64_t>(state.error->code), 4) << "deadline exceeded";
}

TEST_F(AuthControllerTest, ensureFreshRefreshesOnlyWithinTenMinutesOfExpiry) {
    signUp();
    const auto session = *controller_->session();
    // Expiry is in seconds and the clock in milliseconds. With an expiry of 10,000 s the clock is
    // set to 9,399,000 ms, leaving 601 s, one second more than the ten-minute limit, so no refresh
    // may happen.
    clock_.setWallMs(session.expireTime() * 1000 - 601'000);
    runTask(controller_->ensureFresh());
    EXPECT_EQ(callsTo("SessionRefresh"), 0u);
    EXPECT_EQ(controller_->session(), session);

    base::LogCapture log;
    // Now 599 s are left, one second inside the limit, so exactly one refresh is due.
    clock_.setWallMs(session.expireTime() * 1000 - 599'000);
    runTask(controller_->ensureFresh());
    EXPECT_EQ(callsTo("SessionRefresh"), 1u);
    const auto fresh = controller_->session();
    ASSERT_TRUE(fresh);
    EXPECT_GT(fresh->expireTime(), session.expireTime());
    EXPECT_EQ(stored(TokenStore::kToken), fresh->token());
    EXPECT_EQ(log.matching(QString::fromUtf8("[AUTH] 런타임 세션 갱신 성공(만료 임박)")).size(), 1);
}

TEST_F(AuthControllerTest, aFailedRunningRefreshKeepsTheSession) {
    signUp();
    const auto session = *controller_->session();
    // One minute left is well inside the ten-minute limit, so ensureFresh does try the refresh
    // that is made to fail next.
    clock_.setWallMs(session.expireTime() * 1000 - 60'000);
    peer_.inject("SessionRefresh", game_server_peer::InjectedFailure::status(16));
    base::LogCapture log;
    runTask(controller_->ensureFresh());
    // Equality with plain data means the failure shows neither as an error nor as a lost session,
    // unlike a failed sign-in, which ends in the error state.
    EXPECT_EQ(controller_->state().value(), AuthState::data(session));
    EXPECT_EQ(log.matching(QString::fromUtf8("[AUTH] 런타임 세션 갱신 실패: ")).size(), 1);
}

TEST_F(AuthControllerTest, refreshNowReplacesTheSessionAndNeedsOne) {
    // Without a session the call answers false and sends nothing to the server.
    EXPECT_FALSE(runTask(controller_->refreshNow()));
    EXPECT_EQ(callsTo("SessionRefresh"), 0u);
    signUp();
    const auto session = *controller_->session();
    clock_.advance(1000);
    EXPECT_TRUE(runTask(controller_->refreshNow()));
    EXPECT_NE(controller_->session(), session);
    peer_.inject("SessionRefresh", game_server_peer::InjectedFailure::status(14));
    // Plain auto makes a copy, so the comparison below is with the state as it was before the
    // failed refresh.
    const auto before = controller_->state().value();
    EXPECT_FALSE(runTask(controller_->refreshNow()));
    EXPECT_EQ(controller_->state().value(), before);
}

TEST_F(AuthControllerTest, aGuestUpgradedWithAnEmailKeepsItsGameAccount) {
    // The guest is created directly at the identity service; the new run's build() then finds that
    // user and obtains a game session for it.
    ASSERT_TRUE(runTask(identity_->signUpAnonymously()).ok());
    startRun();
    runTask(controller_->build());
    const auto guest = controller_->session();
    ASSERT_TRUE(guest);
    EXPECT_TRUE(firebase_->isAnonymous());

    const QString email = uniqueEmail();
    runTask(controller_->upgradeToEmail(email, kPassword));
    const auto upgraded = controller_->session();
    ASSERT_TRUE(upgraded) << "upgrade failed";
    EXPECT_EQ(upgraded->userId(), guest->userId());
    EXPECT_FALSE(firebase_->isAnonymous());
    EXPECT_EQ(firebase_->currentUser()->email, email);

    // Signing in afresh with the e-mail shows that the link outlives the upgraded session and
    // still leads to the guest's game account.
    runTask(controller_->logout());
    runTask(controller_->signInEmail(email, kPassword));
    ASSERT_TRUE(controller_->session());
    EXPECT_EQ(controller_->session()->userId(), guest->userId());
}

TEST_F(AuthControllerTest, aFailedUpgradeKeepsTheGuestSignedIn) {
    const QString taken = signUp();
    runTask(controller_->logout());
    ASSERT_TRUE(runTask(identity_->signUpAnonymously()).ok());
    startRun();
    runTask(controller_->build());
    const auto guest = controller_->session();
    ASSERT_TRUE(guest);
    runTask(controller_->upgradeToEmail(taken, kPassword));
    const AuthState& state = controller_->state().value();
    ASSERT_TRUE(state.hasError());
    // After a failed upgrade the state carries the error and the guest's session together, whereas
    // a failed sign-in leaves no session beside its error.
    EXPECT_EQ(state.session, guest);
    EXPECT_EQ(core::authErrorMessage(*state.error, l10n::AppLocalizationsEn()),
              "This email or name is already in use.");
    EXPECT_TRUE(firebase_->isAnonymous());
}

TEST_F(AuthControllerTest, aLogoutDuringAnInFlightRefreshStaysSignedOutWithNothingStored) {
    signUp();
    // With one second left, ensureFresh has to refresh as well, so two refreshes are under way
    // when the logout comes.
    clock_.setWallMs(controller_->session()->expireTime() * 1000 - 1000);
    base::LogCapture log;
    // A QCoro task starts running when it is called, so both refreshes are begun here and only
    // their completion is awaited after the logout.
    auto forced = controller_->refreshNow();
    auto running = controller_->ensureFresh();
    runTask(controller_->logout());
    EXPECT_FALSE(runTask(std::move(forced)));
    runTask(std::move(running));
    // Without this check the test would also pass if the refreshes had never been sent and there
    // had been nothing to overtake.
    EXPECT_EQ(callsTo("SessionRefresh"), 2u) << "both refreshes reached the server";
    EXPECT_EQ(controller_->state().value(), AuthState::data(std::nullopt));
    EXPECT_TRUE(nothingStored());
    EXPECT_TRUE(log.matching(QString::fromUtf8("갱신 성공")).isEmpty());
}

TEST_F(AuthControllerTest, aSignInOvertakenByALogoutLeavesNothingBehind) {
    const QString email = signUp();
    runTask(controller_->logout());
    // Started but not awaited, so that the logout on the next line overtakes it; awaiting it
    // afterwards lets any late result arrive before the checks.
    auto signIn = controller_->signInEmail(email, kPassword);
    runTask(controller_->logout());
    runTask(std::move(signIn));
    EXPECT_EQ(controller_->state().value(), AuthState::data(std::nullopt));
    EXPECT_TRUE(nothingStored());
    // A new run would restore from an identity user or tokens left behind, so ending signed out
    // shows that neither remained.
    startRun();
    runTask(controller_->build());
    EXPECT_EQ(controller_->state().value(), AuthState::data(std::nullopt));
}

TEST_F(AuthControllerTest, logoutWhileSignedOutStillClearsEverything) {
    signUp();
    startRun();  // a new run that has not restored anything yet
    runTask(controller_->logout());
    EXPECT_EQ(controller_->state().value(), AuthState::data(std::nullopt));
    EXPECT_TRUE(nothingStored());
    // This run holds no session, so the logout clears the local storage without a call to the game
    // server.
    EXPECT_EQ(callsTo("SessionLogout"), 0u);
}

}  // namespace
}  // namespace accounts_test
