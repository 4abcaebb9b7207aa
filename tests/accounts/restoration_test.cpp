// Restoration of the session at start, on the real peers, with the manual clock.
#include <gtest/gtest.h>

#include "account_fixture.h"
#include "base/log.h"

namespace accounts_test {
namespace {

using state::AuthState;
using state::TokenStore;

// Every test begins with a signed-in run followed by a restart, then changes one condition, such
// as the clock, the store, the peer or the identity user, and lets build() restore. The outcomes
// are reusing the stored session, refreshing it, authenticating anew, starting signed out or
// ending in an error. Which path was taken is read from the peer's call counts and the log, so the
// condition must be in place before build() runs.
class RestorationTest : public AccountTest {
protected:
    /// A signed-in run, then a new run about to restore; returns the stored session.
    nakama::Session signedInThenRestart() {
        signUp();
        const nakama::Session session = *controller_->session();
        startRun();
        // Drops the calls made by the sign-up, so the counts in the tests cover the restoration
        // only.
        peer_.clearCalls();
        return session;
    }

    void build() { runTask(controller_->build()); }
};

TEST_F(RestorationTest, aSessionWith61MinutesLeftIsUsedAsItIs) {
    const auto session = signedInThenRestart();
    // 61 minutes are 3,660,000 ms, just more than the hour below which a restoration refreshes.
    // This margin is wider than the ten minutes that ensureFresh uses in a running session.
    clock_.setWallMs(session.expireTime() * 1000 - 61 * 60 * 1000);
    base::LogCapture log;
    build();
    ASSERT_TRUE(controller_->session());
    EXPECT_EQ(controller_->session()->token(), session.token());
    EXPECT_TRUE(peer_.calls().empty());
    EXPECT_EQ(log.matching(QString::fromUtf8("[AUTH] Nakama 세션 복원(매핑 일치)")).size(), 1);
}

TEST_F(RestorationTest, aSessionWith59MinutesLeftIsRefreshedAndStored) {
    const auto session = signedInThenRestart();
    clock_.setWallMs(session.expireTime() * 1000 - 59 * 60 * 1000);
    build();
    EXPECT_EQ(callsTo("SessionRefresh"), 1u);
    EXPECT_EQ(callsTo("AuthenticateCustom"), 0u);
    const auto restored = controller_->session();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->userId(), session.userId());
    EXPECT_GT(restored->expireTime(), session.expireTime());
    EXPECT_EQ(stored(TokenStore::kToken), restored->token());
}

TEST_F(RestorationTest, aSecureStorageThatCannotBeReadEndsSignedOutWithoutANewAuthentication) {
    signedInThenRestart();
    store_.setReadsFail(true);
    base::LogCapture log;
    build();
    // Unreadable storage ends as signed out, not in the error state, and the stored tokens are not
    // treated as missing, which would have led to a new authentication.
    EXPECT_EQ(controller_->state().value(), AuthState::data(std::nullopt));
    EXPECT_EQ(callsTo("AuthenticateCustom"), 0u);
    EXPECT_EQ(log.matching(QString::fromUtf8("[AUTH] 세션 복원/재로그인 실패: ")).size(), 1);
    // Reading has to work again before the check, which itself reads from the store.
    store_.setReadsFail(false);
    EXPECT_TRUE(stored(TokenStore::kToken)) << "the stored tokens stay for the next run";
}

TEST_F(RestorationTest, aFailedRefreshFallsBackToANewAuthentication) {
    const auto session = signedInThenRestart();
    // With 59 minutes left the session is due for a refresh, so the injected failure is met before
    // the fallback.
    clock_.setWallMs(session.expireTime() * 1000 - 59 * 60 * 1000);
    peer_.inject("SessionRefresh", game_server_peer::InjectedFailure::status(16));
    build();
    EXPECT_EQ(callsTo("AuthenticateCustom"), 1u);
    ASSERT_TRUE(controller_->session());
    EXPECT_EQ(controller_->session()->userId(), session.userId());
}

TEST_F(RestorationTest, aMissingRefreshTokenMeansANewAuthenticationWhoseTokensReplaceTheStoredOnes) {
    const auto session = signedInThenRestart();
    // The clock is not moved, so the missing refresh token alone, not an approaching expiry,
    // causes the new authentication.
    runTask(store_.remove(TokenStore::kRefresh));
    build();
    EXPECT_EQ(callsTo("AuthenticateCustom"), 1u);
    EXPECT_EQ(callsTo("SessionRefresh"), 0u);
    const auto fresh = controller_->session();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->userId(), session.userId());
    EXPECT_EQ(stored(TokenStore::kToken), fresh->token());
    EXPECT_EQ(stored(TokenStore::kRefresh), fresh->refreshToken());
}

TEST_F(RestorationTest, storedTokensOfAnotherUserAreDiscarded) {
    const auto session = signedInThenRestart();
    // Only the stored user id changes. The tokens are still complete, so the mismatch with the
    // signed-in identity user is what discards them.
    runTask(store_.write(TokenStore::kFirebaseUid, "someone-else"));
    base::LogCapture log;
    build();
    EXPECT_EQ(log.matching(QString::fromUtf8("[AUTH] Firebase UID 변경 → 기존 Nakama 토큰 폐기")).size(), 1);
    EXPECT_EQ(callsTo("AuthenticateCustom"), 1u);
    ASSERT_TRUE(controller_->session());
    EXPECT_EQ(stored(TokenStore::kFirebaseUid), firebase_->currentUser()->uid);
    EXPECT_EQ(stored(TokenStore::kToken), controller_->session()->token());
}

TEST_F(RestorationTest, aStoredUserIdWithoutATokenIsKeptAndAuthenticatesAnew) {
    signedInThenRestart();
    runTask(store_.remove(TokenStore::kToken));
    base::LogCapture log;
    build();
    // With no token left there is nothing to discard, so the discard line must not appear although
    // a new authentication follows.
    EXPECT_TRUE(log.matching(QString::fromUtf8("폐기")).isEmpty());
    EXPECT_EQ(callsTo("AuthenticateCustom"), 1u);
    EXPECT_TRUE(controller_->session());
}

TEST_F(RestorationTest, launchCredentialsForceASignedOutStart) {
    signedInThenRestart();
    // Replaces the run just started by one with launch credentials; the stored session and the
    // identity user are still present for build() to clear.
    startRun(true);
    base::LogCapture log;
    build();
    EXPECT_EQ(controller_->state().value(), AuthState::data(std::nullopt));
    EXPECT_EQ(
        log.matching(QString::fromUtf8("[AUTH] --account 지정 → 기존 세션 무시, 지정 계정으로 새 로그인"))
            .size(),
        1);
    EXPECT_EQ(firebase_->currentUser(), std::nullopt);
    EXPECT_TRUE(nothingStored());
    EXPECT_TRUE(peer_.calls().empty());
}

TEST_F(RestorationTest, withoutAnIdentityUserTheStoredTokensGo) {
    signedInThenRestart();
    // Signs out at the identity service only, so the game tokens are left in the store without a
    // user they belong to.
    runTask(firebase_->signOut());
    base::LogCapture log;
    build();
    EXPECT_EQ(controller_->state().value(), AuthState::data(std::nullopt));
    EXPECT_EQ(log.matching(QString::fromUtf8("[AUTH] Firebase 미로그인 → null (랜딩)")).size(), 1);
    EXPECT_TRUE(nothingStored());
}

TEST_F(RestorationTest, anUninitialisedIdentityServiceEndsInTheErrorStateWithoutASession) {
    // The controller was given a reference to the identity service, so it has to go before that
    // service is replaced.
    controller_.reset();
    firebase_ = std::make_unique<core::FirebaseAuthService>();
    controller_ =
        std::make_unique<state::AuthController>(*client_, *firebase_, appStore_, clock_, false, timeouts());
    build();
    const AuthState& state = controller_->state().value();
    ASSERT_TRUE(state.hasError());
    EXPECT_EQ(state.session, std::nullopt);
    runTask(controller_->signInEmail(uniqueEmail(), kPassword));
    ASSERT_TRUE(controller_->state().value().hasError());
    // Identity failures carry their code as a string, and a sign-in without set-up reports the
    // same "no-app" as the service itself.
    EXPECT_EQ(std::get<QString>(controller_->state().value().error->code), "no-app");
}

}  // namespace
}  // namespace accounts_test
