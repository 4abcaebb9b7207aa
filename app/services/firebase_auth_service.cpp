#include "services/firebase_auth_service.h"

#include "base/event_loop.h"
#include "base/log.h"

namespace core {

AuthError toAuthError(const identity::IdentityError& error) {
    const bool noApp = error.code == QLatin1String(FirebaseAuthService::kNoApp);
    AuthError result;
    result.typeName = noApp ? QStringLiteral("FirebaseException") : QStringLiteral("FirebaseAuthException");
    result.code = error.code;
    result.message = error.message;
    result.text = QStringLiteral("[%1/%2] %3")
                      .arg(QString::fromLatin1(noApp ? "core" : "firebase_auth"), error.code, error.message);
    return result;
}

FirebaseAuthService& FirebaseAuthService::instance() {
    // Never destroyed: its client's calls may still be running while the process ends.
    static auto* service = new FirebaseAuthService();
    return *service;
}

void FirebaseAuthService::beginInitialization() {
    initializing_ = true;
}

void FirebaseAuthService::completeInitialization(std::unique_ptr<FirebaseApp> app) {
    app_ = std::move(app);
    initializing_ = false;
    // Waiters resume on a later turn, never inside the set-up that finishes here.
    for (std::coroutine_handle<> waiter : std::exchange(waiters_, {}))
        base::postToLoop([waiter] { waiter.resume(); });
}

std::optional<identity::IdentityUser> FirebaseAuthService::currentUser() const {
    if (!client()) return std::nullopt;
    return client()->currentUser();
}

bool FirebaseAuthService::isAnonymous() const {
    return client() && client()->isAnonymous();
}

QCoro::Task<identity::Result<identity::IdentityUser>> FirebaseAuthService::signInWithEmail(QString email,
                                                                                           QString password) {
    if (!client()) co_return notInitialized();
    co_return co_await client()->signInWithEmail(std::move(email), std::move(password));
}

QCoro::Task<identity::Result<identity::IdentityUser>> FirebaseAuthService::signUpWithEmail(QString email,
                                                                                           QString password) {
    if (!client()) co_return notInitialized();
    co_return co_await client()->signUpWithEmail(std::move(email), std::move(password));
}

QCoro::Task<identity::Result<identity::IdentityUser>> FirebaseAuthService::linkEmail(QString email,
                                                                                     QString password) {
    if (!client()) co_return notInitialized();
    co_return co_await client()->linkEmail(std::move(email), std::move(password));
}

QCoro::Task<identity::Result<QString>> FirebaseAuthService::idToken(bool forceRefresh) {
    if (!client()) co_return notInitialized();
    co_return co_await client()->idToken(forceRefresh);
}

QCoro::Task<> FirebaseAuthService::signOut() {
    if (!client()) {
        base::logLine(QStringLiteral("firebase_auth"),
                      QStringLiteral("signOut 실패(무시): ") + toAuthError(notInitialized()).text);
        co_return;
    }
    co_await client()->signOut();
}

QCoro::Task<identity::Completion> FirebaseAuthService::deleteCurrentUser() {
    if (!client()) co_return notInitialized();
    co_return co_await client()->deleteCurrentUser();
}

identity::IdentityError FirebaseAuthService::notInitialized() {
    return {QString::fromLatin1(kNoApp), QStringLiteral("the identity service is not initialised")};
}

}  // namespace core
