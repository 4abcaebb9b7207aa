// The signed-in player's account, read again on every change of the account controller's state.
#include "state/account_loader.h"

#include <gtest/gtest.h>

#include <QCoroTimer>

#include "account_fixture.h"
#include "base/log.h"

namespace accounts_test {
namespace {

using state::AccountState;

// Runs the account loader against the fixture's real controller and game-server peer. A test
// builds the loader itself, so it can choose what has happened before the first read.
class AccountLoaderTest : public AccountTest {
protected:
    /// Spins the loop until the account read is over.
    const AccountState& settled() {
        // The wait suspends for 5 ms at a time, so the event loop keeps running and the reply can
        // arrive.
        QCoro::waitFor([this]() -> QCoro::Task<> {
            while (loader_->state().value().kind == AccountState::Kind::Loading)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        }());
        return loader_->state().value();
    }

    // The loader goes before the client and controller it was built on.
    void TearDown() override { loader_.reset(); }

    std::unique_ptr<state::AccountLoader> loader_;
};

TEST_F(AccountLoaderTest, followsTheSessionAndItsDisplayName) {
    loader_ = std::make_unique<state::AccountLoader>(*client_, *controller_, 2000);
    controller_->setOnDisplayNameChanged([this] { loader_->invalidate(); });
    EXPECT_EQ(loader_->state().value().account, std::nullopt);

    signUp(QStringLiteral("Ann"));
    // settled() hands out a reference, so the checks on signedIn are made before the logout moves
    // the state on.
    const AccountState& signedIn = settled();
    ASSERT_EQ(signedIn.kind, AccountState::Kind::Data);
    ASSERT_TRUE(signedIn.account);
    EXPECT_EQ(signedIn.account->userId, controller_->session()->userId());
    EXPECT_EQ(signedIn.account->displayName, "Ann");

    runTask(controller_->logout());
    // Being signed out counts as a finished read with no account and an empty error, not as a
    // failure.
    EXPECT_EQ(settled(), (AccountState{AccountState::Kind::Data, std::nullopt, {}}));
}

TEST_F(AccountLoaderTest, aFailedReadIsItsErrorState) {
    signUp();
    // The failure is set up before the loader exists, so its first read meets it.
    peer_.inject("GetAccount", game_server_peer::InjectedFailure::status(14));
    loader_ = std::make_unique<state::AccountLoader>(*client_, *controller_, 2000);
    const AccountState& failed = settled();
    EXPECT_EQ(failed.kind, AccountState::Kind::Error);
    EXPECT_FALSE(failed.error.isEmpty());
}

}  // namespace
}  // namespace accounts_test
