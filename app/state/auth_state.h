#pragma once

#include <QString>
#include <optional>

#include "core/auth_error_message.h"
#include "nakama/session.h"

namespace state {

/// The account controller's state: the game-server session held for the run, as an asynchronous
/// value. Loading and error keep the previous session as their value.
struct AuthState {
    enum class Kind { Loading, Data, Error };

    Kind kind = Kind::Loading;
    /// The value readers see: the session when signed in; during loading and after an error, the
    /// session from before; none when signed out.
    std::optional<nakama::Session> session;
    /// Why the last sign-in, sign-up or upgrade failed (error state only).
    std::optional<core::AuthError> error;
    /// Where it failed, in place of a stack trace.
    QString stackTrace;

    static AuthState loading(std::optional<nakama::Session> previous) {
        return {Kind::Loading, std::move(previous), {}, {}};
    }
    static AuthState data(std::optional<nakama::Session> session) {
        return {Kind::Data, std::move(session), {}, {}};
    }
    static AuthState failed(core::AuthError error, QString stackTrace,
                            std::optional<nakama::Session> previous) {
        return {Kind::Error, std::move(previous), std::move(error), std::move(stackTrace)};
    }

    bool isLoading() const { return kind == Kind::Loading; }
    bool hasError() const { return kind == Kind::Error; }
    /// The session only when the state holds data.
    std::optional<nakama::Session> dataSession() const { return kind == Kind::Data ? session : std::nullopt; }

    bool operator==(const AuthState& other) const;
};

}  // namespace state
