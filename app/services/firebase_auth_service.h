#pragma once

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QString>
#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

#include "core/auth_error_message.h"
#include "identity/identity_client.h"

namespace core {

/// The identity-service error as the sign-in texts and the diagnostics line read it.
AuthError toAuthError(const identity::IdentityError& error);

/// The identity service's client with the network access it runs on.
struct FirebaseApp {
    std::unique_ptr<QNetworkAccessManager> network;
    std::unique_ptr<identity::IdentityClient> auth;
};

/// The thin wrapper over the identity service that the account controller and the screens use.
/// It works on the process's identity client once start-up has set it up; before that, or when the
/// set-up failed, every operation fails with "no-app" (the service is not initialised).
class FirebaseAuthService {
public:
    /// The process's instance.
    static FirebaseAuthService& instance();

    /// Start-up marks the set-up as running, then hands over the client (or none when it failed).
    void beginInitialization();
    void completeInitialization(std::unique_ptr<FirebaseApp> app);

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
    bool isInitialized() const { return app_ != nullptr; }

    /// The current user, or none (also when the service is not initialised).
    std::optional<identity::IdentityUser> currentUser() const;
    /// True when a current user exists and is a guest.
    bool isAnonymous() const;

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
    identity::IdentityClient* client() const { return app_ ? app_->auth.get() : nullptr; }

    std::unique_ptr<FirebaseApp> app_;
    bool initializing_ = false;
    std::vector<std::coroutine_handle<>> waiters_;
};

}  // namespace core
