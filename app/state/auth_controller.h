#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

#include "base/clock.h"
#include "base/lifetime.h"
#include "base/value_notifier.h"
#include "nakama/nakama_client.h"
#include "services/firebase_auth_service.h"
#include "state/auth_state.h"
#include "state/token_store.h"

namespace state {

/// Limits of the game-server calls that have one.
struct AuthTimeouts {
    std::int64_t authenticateMs = 10'000;
    std::int64_t refreshMs = 10'000;
    std::int64_t displayNameMs = 10'000;
};

/// Turns the identity-service user into a game-server session and keeps that session as its state
/// for the whole run: signs in, signs up or upgrades a guest, exchanges the ID token for a session
/// by custom authentication, stores the session's tokens so the next start signs in by itself,
/// refreshes the session and signs out. No operation fails outward; callers watch the state.
///
/// A logout or a new sign-in, sign-up or upgrade starts a new generation: whatever an operation of
/// an earlier generation obtains afterwards is dropped, so it can neither store tokens nor set a
/// session after it.
class AuthController {
public:
    AuthController(nakama::NakamaClient& client, core::FirebaseAuthService& firebase,
                   storage::KeyValueStore& secureStore, const base::Clock& clock, bool launchCredentialsGiven,
                   AuthTimeouts timeouts = {});

    const base::ValueNotifier<AuthState>& state() const { return state_; }
    /// Calls `listener` with every new state while the subscription lives.
    [[nodiscard]] base::Subscription listen(std::function<void(const AuthState&)> listener) {
        return state_.listen(std::move(listener));
    }
    /// The identity service the controller signs in with (the screens read its current user).
    core::FirebaseAuthService& firebase() const { return firebase_; }
    /// The session when the state holds data with one.
    std::optional<nakama::Session> session() const { return state_.value().dataSession(); }

    /// Restores the session at start (once per run); its end is the first data or error state.
    QCoro::Task<> build();
    QCoro::Task<> signInEmail(QString email, QString password);
    QCoro::Task<> signUpEmail(QString displayName, QString email, QString password);
    /// Links an e-mail and password to the current (guest) user, then authenticates again.
    QCoro::Task<> upgradeToEmail(QString email, QString password);
    /// Refreshes the session when it expires within 600 s.
    QCoro::Task<> ensureFresh();
    /// Forced refresh after a failed server call; true when a new session is in place.
    QCoro::Task<bool> refreshNow();
    /// Ends the session at the game server, deletes the stored tokens and signs out.
    QCoro::Task<> logout();

    /// Called after the account's display name was written (the account's reader reloads).
    void setOnDisplayNameChanged(std::function<void()> callback) {
        onDisplayNameChanged_ = std::move(callback);
    }

    static constexpr std::int64_t kRestoreMarginMs = 3600 * 1000;
    static constexpr std::int64_t kFreshMarginMs = 600 * 1000;

private:
    enum class Operation { SignIn, SignUp, Upgrade };
    using Outcome = std::variant<nakama::Session, core::AuthError>;

    QCoro::Task<> runAuth(Operation operation, QString displayName, QString email, QString password);
    QCoro::Task<std::variant<identity::IdentityUser, core::AuthError>> firebaseStep(Operation operation,
                                                                                    QString email,
                                                                                    QString password);
    /// The ID token exchanged for a session (not yet stored).
    QCoro::Task<Outcome> ensureNakamaSession(identity::IdentityUser user);
    QCoro::Task<> setDisplayName(nakama::Session session, QString displayName, base::LifetimeGuard guard);
    QCoro::Task<> restore(base::LifetimeGuard guard);
    /// Refreshes `session` at the game server, stores and publishes the new one, and logs either
    /// line (the failure line followed by the error). True when the new session is in place.
    QCoro::Task<bool> refresh(nakama::Session session, nakama::CallOptions options, QString failedLine,
                              QString doneLine);
    QCoro::Task<> tryPersist(nakama::Session session, std::optional<QString> firebaseUid,
                             base::LifetimeGuard guard);
    void fail(core::AuthError error, QString stackTrace);
    /// Starts a new generation and returns its guard.
    base::LifetimeGuard newGeneration();

    nakama::NakamaClient& client_;
    core::FirebaseAuthService& firebase_;
    TokenStore tokens_;
    const base::Clock& clock_;
    bool launchCredentialsGiven_;
    AuthTimeouts timeouts_;
    base::ValueNotifier<AuthState> state_;
    std::function<void()> onDisplayNameChanged_;
    base::Lifetime generation_;
};

/// A failure of the game server's API as the sign-in texts read it.
core::AuthError toAuthError(const nakama::Failure& failure);

}  // namespace state
