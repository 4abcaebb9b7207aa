// A whole sign-up through the plug-ins where no keyring answers: the session works for the run,
// and afterwards no file under the user's home holds any of its secrets. Its own program: the
// session bus a process first uses stays its bus.
#include <gtest/gtest.h>

#include <QCoroTimer>

#include "account_fixture.h"
#include "base/log.h"
#include "home_without_keyring.h"
#include "net/nakama_client_provider.h"
#include "secure_storage/secure_key_value_store.h"
#include "state/auth_providers.h"
#include "state/providers.h"
#include "ui/provider_container.h"

namespace accounts_test {
namespace {

class NoKeyringSession : public AccountTest {
protected:
    storage::KeyValueStore& secureStore() override { return secure_; }
    void TearDown() override {
        controller_.reset();
        firebase_.reset();
    }

    base::LogCapture log_;  // from before the first run's set-up
    testing_support::HomeWithoutKeyring home_;
    secure_storage::SecureKeyValueStore secure_;
};

TEST_F(NoKeyringSession, signsInForTheRunAndLeavesNoSecretUnderHome) {
    signUp();
    const auto session = controller_->session();
    ASSERT_TRUE(session);
    EXPECT_TRUE(secure_.inMemory());
    // The log does not promise an automatic sign-in next time.
    EXPECT_EQ(log_.matching(QString::fromUtf8("[AUTH] 토큰 저장 — 키링 없음: 이번 실행 동안만 보관")).size(), 1);
    EXPECT_TRUE(log_.matching(QString::fromUtf8("다음 실행 시 자동 로그인)")).isEmpty());
    const QString idToken = runTask(firebase_->idToken()).value();
    const QString refreshToken = identity_->currentUser()->refreshToken;

    startRun();  // the same process: what the run kept in memory is still there
    runTask(controller_->build());
    EXPECT_EQ(controller_->session()->token(), session->token());
    EXPECT_EQ(log_.matching("[secure_storage]").size(), 1) << "said once for the run";

    for (const QString& secret :
         {session->token(), session->refreshToken(), idToken, refreshToken, kPassword}) {
        ASSERT_FALSE(secret.isEmpty());
        EXPECT_EQ(home_.filesHolding(secret.toUtf8()), QStringList());
    }
}

/// Spins the loop until the controller's restoration is over (at most five seconds).
void settle(const state::AuthController& controller) {
    for (int i = 0; i < 500 && controller.state().value().isLoading(); ++i)
        QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(10)));
}

// The process's own controller: the identity service of this process was never set up, and the
// process's secure storage was never connected to its plug-in.
TEST(AuthProviders, oneControllerPerContainerAndLaunchCredentialsForceASignedOutStart) {
    testing_support::HomeWithoutKeyring home;
    base::LogCapture log;
    app::LaunchArgs args;
    args.account = QStringLiteral("player@example.org");
    args.password = kPassword;
    ui::ProviderContainer container(
        {app::launchArgsProvider.overrideWithValue(args),
         app::nakamaClientProvider.overrideWithValue(std::make_shared<nakama::NakamaClient>(
             nakama::GameServerEndpoint{"127.0.0.1", 9, "key", false}))});
    const auto controller = container.read(state::authControllerProvider);
    EXPECT_EQ(container.read(state::authControllerProvider), controller);
    settle(*controller);
    EXPECT_EQ(controller->state().value(), state::AuthState::data(std::nullopt));
    EXPECT_EQ(log.matching(QString::fromUtf8("[AUTH] --account 지정")).size(), 1);
    EXPECT_FALSE(log.lines().join('\n').contains(kPassword));

    const auto account = container.read(state::accountProvider);
    EXPECT_EQ(account->state().value().account, std::nullopt);
}

TEST(AuthProviders, withoutTheIdentityServiceTheStartEndsInTheErrorState) {
    testing_support::HomeWithoutKeyring home;
    ui::ProviderContainer container({app::nakamaClientProvider.overrideWithValue(
        std::make_shared<nakama::NakamaClient>(nakama::GameServerEndpoint{"127.0.0.1", 9, "key", false}))});
    const auto controller = container.read(state::authControllerProvider);
    settle(*controller);
    EXPECT_TRUE(controller->state().value().hasError());
    EXPECT_EQ(controller->state().value().session, std::nullopt);
}

}  // namespace
}  // namespace accounts_test
