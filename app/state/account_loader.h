#pragma once

#include <QString>
#include <optional>

#include "base/lifetime.h"
#include "base/subscription.h"
#include "base/value_notifier.h"
#include "nakama/nakama_client.h"
#include "state/auth_controller.h"

namespace state {

/// The signed-in player's game-server account as an asynchronous value.
struct AccountState {
    enum class Kind { Loading, Data, Error };

    Kind kind = Kind::Data;
    std::optional<nakama::Account> account;
    /// Why the read failed (error state only).
    QString error;

    bool operator==(const AccountState& other) const;
};

/// Reads the account of the controller's session each time the controller's state changes: none
/// without a session, else the game server's account read with a 10 s limit; a failure or time-out
/// is the error state. The latest read wins.
class AccountLoader {
public:
    AccountLoader(nakama::NakamaClient& client, AuthController& controller, std::int64_t timeoutMs = 10'000);

    const base::ValueNotifier<AccountState>& state() const { return state_; }
    [[nodiscard]] base::Subscription listen(std::function<void(const AccountState&)> listener) {
        return state_.listen(std::move(listener));
    }
    /// Reads the account again (after its display name was changed).
    void invalidate();

private:
    QCoro::Task<> load(std::optional<nakama::Session> session);

    nakama::NakamaClient& client_;
    AuthController& controller_;
    std::int64_t timeoutMs_;
    base::ValueNotifier<AccountState> state_;
    base::Subscription subscription_;
    base::Lifetime generation_;
};

}  // namespace state
