#pragma once

#include <QString>
#include <optional>

#include "base/value_notifier.h"

namespace app {

/// What the shell reads of the account session state: whether it is loading, holds data or an error,
/// and the user id of the session it carries (an error may keep the previous session).
struct SignInState {
    enum class Phase { loading, data, error };

    Phase phase = Phase::loading;
    /// The session's user id, none while the state carries no session.
    std::optional<QString> userId;

    bool loading() const { return phase == Phase::loading; }
    bool signedIn() const { return userId.has_value(); }
    bool operator==(const SignInState&) const = default;

    static SignInState signedOut() { return {Phase::data, std::nullopt}; }
    static SignInState signedInAs(QString userId) { return {Phase::data, std::move(userId)}; }
};

using SignInNotifier = base::ValueNotifier<SignInState>;

}  // namespace app
