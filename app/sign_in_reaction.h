#pragma once

#include <functional>
#include <optional>

#include "base/subscription.h"
#include "nakama/session.h"
#include "state/auth_state.h"

namespace app {

/// Follows the account session state and calls `onNewUser` whenever a session of a user other than the
/// previous state's appears. A state without data counts as no session, so every completed sign-in
/// counts (it passes through loading) while a refresh of the same user does not.
class SignInReaction {
public:
    using Listen = std::function<base::Subscription(std::function<void(const state::AuthState&)>)>;

    SignInReaction(const state::AuthState& current, const Listen& listen,
                   std::function<void(const nakama::Session&)> onNewUser);

private:
    void onState(const state::AuthState& state);

    std::optional<nakama::Session> previous_;
    std::function<void(const nakama::Session&)> onNewUser_;
    base::Subscription subscription_;
};

}  // namespace app
