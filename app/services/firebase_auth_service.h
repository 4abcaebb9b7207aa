#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <coroutine>
#include <optional>
#include <string>
#include <vector>

#include "base/lifetime.h"
#include "core/auth_error_message.h"
#include "engine/binary_messenger.h"
#include "identity/identity_error.h"
#include "identity/identity_user.h"

namespace core {

/// The identity-service error as the sign-in texts and the diagnostics line read it.
AuthError toAuthError(const identity::IdentityError& error);

/// The thin wrapper over the identity service that the account controller and the screens use.
/// It calls the authentication plug-in on "virnak/firebase_auth" once start-up has set the
/// service up; before that, or when the set-up failed, every operation fails with "no-app" (the
/// service is not initialised). It keeps the plug-in's current user as the plug-in last answered
/// it (without the refresh token, which stays with the plug-in).
class FirebaseAuthService {
public:
    FirebaseAuthService() = default;
    FirebaseAuthService(const FirebaseAuthService&) = delete;
    FirebaseAuthService& operator=(const FirebaseAuthService&) = delete;

    /// The process's instance.
    static FirebaseAuthService& instance();

    /// Start-up marks the set-up as running, then completes it or gives it up.
    void beginInitialization();
    /// Takes up the plug-in on `messenger` (set up by now) with the user it keeps; the error when
    /// it does not answer, and the service stays not initialised. Releases the waiters either way.
    /// `messenger` must outlive the service.
    QCoro::Task<std::optional<identity::IdentityError>> completeInitialization(engine::BinaryMessenger& messenger);
    /// The set-up failed: the service stays not initialised; releases the waiters.
    void failInitialization();

    /// Awaitable: waits for a set-up that is running; true when the service can be used.
    class InitializedAwaiter {
    public:
        explicit InitializedAwaiter(FirebaseAuthService& service) : service_(service) {}
        bool await_ready() const noexcept { return !service_.initializing_; }
        void await_suspend(std::coroutine_handle<> handle) { service_.waiters_.push_back(handle); }
        bool await_resume() const noexcept { return service_.isInitialized(); }

    private:
        FirebaseAuthService& service_;
    };
    InitializedAwaiter initialized() { return InitializedAwaiter(*this); }
    bool isInitialized() const { return messenger_ != nullptr; }

    /// The current user, or none (also when the service is not initialised).
    std::optional<identity::IdentityUser> currentUser() const { return user_; }
    /// True when a current user exists and is a guest.
    bool isAnonymous() const { return user_ && user_->isAnonymous; }

    QCoro::Task<identity::Result<identity::IdentityUser>> signInWithEmail(QString email, QString password);
    QCoro::Task<identity::Result<identity::IdentityUser>> signUpWithEmail(QString email, QString password);
    /// Links an e-mail and password to the current user; fails without one.
    QCoro::Task<identity::Result<identity::IdentityUser>> linkEmail(QString email, QString password);
    QCoro::Task<identity::Result<QString>> idToken(bool forceRefresh = false);
    /// Signs out; a failure is logged and ignored.
    QCoro::Task<> signOut();
    /// Deletes the current user; refused with "requires-recent-login" after an old sign-in.
    QCoro::Task<identity::Completion> deleteCurrentUser();

    /// Code of the failure of every operation while the service is not initialised.
    static constexpr const char* kNoApp = "no-app";
    static identity::IdentityError notInitialized();

private:
    /// Calls `method` on the plug-in: its success value, or the identity error it stands for.
    QCoro::Task<identity::Result<engine::EncodableValue>> call(std::string method, engine::EncodableValue arguments);
    /// A call answered with a user: the user becomes the current one.
    QCoro::Task<identity::Result<identity::IdentityUser>> signInCall(std::string method, QString email,
                                                                     QString password);
    /// A call answered with the current user afterwards, which is taken up.
    QCoro::Task<identity::Completion> stateCall(std::string method);
    void releaseWaiters();

    engine::BinaryMessenger* messenger_ = nullptr;
    std::optional<identity::IdentityUser> user_;
    bool initializing_ = false;
    std::vector<std::coroutine_handle<>> waiters_;
    base::Lifetime lifetime_;
};

}  // namespace core
