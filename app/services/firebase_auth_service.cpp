/*
 * Carries identity operations to the plug-in as method calls and mirrors the user it answers with.
 * Start-up calls beginInitialization() and then either completes or fails the set-up; both ways
 * release the coroutines waiting on initialized(). Afterwards each operation passes through
 * call(), which turns a missing messenger, a failed call or a closed service into an
 * IdentityError. signInCall() and stateCall() decode the answer on top of it and replace the
 * cached user only when the answer is well formed.
 */
#include "services/firebase_auth_service.h"

#include "base/event_loop.h"
#include "base/log.h"
#include "services/platform_call.h"

namespace core {

namespace {

constexpr const char* kAuthChannel = "virnak/firebase_auth";

using identity::IdentityError;
using identity::IdentityUser;

IdentityError malformedAnswer() {
    return {QString::fromLatin1(identity::kInternalError), QStringLiteral("malformed answer of the identity plug-in")};
}

/// The identity error a failed call stands for: the plug-in's own, or "no-app" when no plug-in answers.
IdentityError errorOf(const engine::MethodResult& result) {
    // Reached for results that are not a success, so one that is no error either means nobody
    // answered.
    if (!result.isError())
        return {QString::fromLatin1(FirebaseAuthService::kNoApp), QStringLiteral("the identity plug-in did not answer")};
    return {QString::fromStdString(result.errorCode), QString::fromStdString(result.errorMessage)};
}

// A missing entry and one that is not a string both give an empty string, so callers cannot tell
// them apart.
QString stringIn(const engine::EncodableMap& map, const char* key) {
    const engine::EncodableValue* value = engine::findInMap(map, key);
    const auto* text = value != nullptr ? value->get<std::string>() : nullptr;
    return text != nullptr ? QString::fromStdString(*text) : QString();
}

/// A user as the plug-in answers it; none when the answer is not one.
std::optional<IdentityUser> decodeUser(const engine::EncodableValue& value) {
    const auto* map = value.get<engine::EncodableMap>();
    if (map == nullptr) return std::nullopt;
    IdentityUser user;
    user.uid = stringIn(*map, "uid");
    user.email = stringIn(*map, "email");
    user.displayName = stringIn(*map, "displayName");
    const engine::EncodableValue* anonymous = engine::findInMap(*map, "isAnonymous");
    // A missing or non-bool entry counts as not anonymous.
    user.isAnonymous = anonymous != nullptr && anonymous->get<bool>() != nullptr && *anonymous->get<bool>();
    // The uid is the one required field; without it the whole answer is rejected, while an empty
    // e-mail or display name is accepted.
    if (user.uid.isEmpty()) return std::nullopt;
    return user;
}

// Call arguments are built outside the coroutines: braced initialisers inside one trip GCC 12.
engine::EncodableValue credentials(const QString& email, const QString& password) {
    return engine::EncodableMap{{"email", email.toStdString()}, {"password", password.toStdString()}};
}

engine::EncodableValue tokenArguments(bool forceRefresh) {
    return engine::EncodableMap{{"forceRefresh", forceRefresh}};
}

}  // namespace

AuthError toAuthError(const IdentityError& error) {
    // The code alone decides the type name and the prefix of the text: "no-app" reads as
    // "[core/no-app] ...", any other code as "[firebase_auth/<code>] ...".
    const bool noApp = error.code == QLatin1String(FirebaseAuthService::kNoApp);
    AuthError result;
    result.typeName = noApp ? QStringLiteral("FirebaseException") : QStringLiteral("FirebaseAuthException");
    result.code = error.code;
    result.message = error.message;
    // The three values are filled in by a single arg() call, so a "%1" inside the message is kept
    // as it is.
    result.text = QStringLiteral("[%1/%2] %3")
                      .arg(QString::fromLatin1(noApp ? "core" : "firebase_auth"), error.code, error.message);
    return result;
}

FirebaseAuthService& FirebaseAuthService::instance() {
    // Never destroyed: its calls may still be waiting for the plug-in while the process ends.
    static auto* service = new FirebaseAuthService();
    return *service;
}

// From here until releaseWaiters(), initialized() suspends whoever awaits it.
void FirebaseAuthService::beginInitialization() {
    initializing_ = true;
}

QCoro::Task<std::optional<IdentityError>> FirebaseAuthService::completeInitialization(
    engine::BinaryMessenger& messenger) {
    // Taken before the await, because lifetime_ is a member and cannot be reached once the service
    // is gone.
    const auto guard = lifetime_.guard();
    const engine::MethodResult result = co_await PlatformCall(messenger, kAuthChannel, "currentUser");
    // With the service gone there are no members left to set or waiters to release, so it ends
    // without a problem to report.
    if (!guard) co_return std::nullopt;
    // There are three outcomes: a failed call, a non-null answer that is no user, and a user or
    // null. Null means nobody is signed in and still completes the set-up. Only this last case
    // sets messenger_, which is what isInitialized() tests.
    std::optional<IdentityError> problem;
    const auto user = decodeUser(result.value);
    if (!result.isSuccess())
        problem = errorOf(result);
    else if (!result.value.isNull() && !user)
        problem = malformedAnswer();
    else {
        messenger_ = &messenger;
        user_ = user;
    }
    releaseWaiters();
    co_return problem;
}

void FirebaseAuthService::failInitialization() {
    releaseWaiters();
}

void FirebaseAuthService::releaseWaiters() {
    // Cleared first, so a coroutine that asks from now on goes straight through. Exchanging the
    // list for an empty one means each stored handle is posted just once.
    initializing_ = false;
    // Waiters resume on a later turn, never inside the set-up that finishes here.
    for (std::coroutine_handle<> waiter : std::exchange(waiters_, {}))
        base::postToLoop([waiter] { waiter.resume(); });
}

QCoro::Task<identity::Result<engine::EncodableValue>> FirebaseAuthService::call(std::string method,
                                                                                engine::EncodableValue arguments) {
    // Without a messenger the call fails here and nothing is sent.
    if (!messenger_) co_return notInitialized();
    const auto guard = lifetime_.guard();
    const engine::MethodResult result =
        co_await PlatformCall(*messenger_, kAuthChannel, std::move(method), std::move(arguments));
    // This must come before any use of a member. The error also makes signInCall() and stateCall()
    // return before they assign user_.
    if (!guard)
        co_return IdentityError{QString::fromLatin1(identity::kOperationSuperseded),
                                QStringLiteral("the identity service was closed")};
    if (!result.isSuccess()) co_return errorOf(result);
    co_return result.value;
}

QCoro::Task<identity::Result<IdentityUser>> FirebaseAuthService::signInCall(std::string method, QString email,
                                                                            QString password) {
    const auto answer = co_await call(std::move(method), credentials(email, password));
    if (!answer) co_return answer.error();
    const auto user = decodeUser(answer.value());
    // Null is malformed here, unlike in stateCall(), since a successful sign-in, sign-up or link
    // has to name a user.
    if (!user) co_return malformedAnswer();
    user_ = user;
    co_return *user;
}

QCoro::Task<identity::Completion> FirebaseAuthService::stateCall(std::string method) {
    const auto answer = co_await call(std::move(method), {});
    if (!answer) co_return answer.error();
    const auto user = decodeUser(answer.value());
    // Null is a valid answer, meaning nobody is signed in any more, and the assignment below then
    // clears the cached user. A non-null value that does not decode leaves the cached user
    // unchanged.
    if (!answer.value().isNull() && !user) co_return malformedAnswer();
    user_ = user;
    co_return identity::done();
}

QCoro::Task<identity::Result<IdentityUser>> FirebaseAuthService::signInWithEmail(QString email, QString password) {
    return signInCall("signInWithEmail", std::move(email), std::move(password));
}

QCoro::Task<identity::Result<IdentityUser>> FirebaseAuthService::signUpWithEmail(QString email, QString password) {
    return signInCall("signUpWithEmail", std::move(email), std::move(password));
}

QCoro::Task<identity::Result<IdentityUser>> FirebaseAuthService::linkEmail(QString email, QString password) {
    return signInCall("linkEmail", std::move(email), std::move(password));
}

QCoro::Task<identity::Result<QString>> FirebaseAuthService::idToken(bool forceRefresh) {
    // Asking for a token leaves the cached user untouched; an answer that is not a string is an
    // error, never an empty token.
    const auto answer = co_await call("getIdToken", tokenArguments(forceRefresh));
    if (!answer) co_return answer.error();
    const auto* token = answer.value().get<std::string>();
    if (token == nullptr) co_return malformedAnswer();
    co_return QString::fromStdString(*token);
}

QCoro::Task<> FirebaseAuthService::signOut() {
    // When the call fails, stateCall() returns before its assignment, so currentUser() still gives
    // the earlier user.
    const auto done = co_await stateCall("signOut");
    if (!done)
        base::logLine(QStringLiteral("firebase_auth"),
                      QStringLiteral("signOut 실패(무시): ") + toAuthError(done.error()).text);
}

QCoro::Task<identity::Completion> FirebaseAuthService::deleteCurrentUser() {
    return stateCall("deleteCurrentUser");
}

IdentityError FirebaseAuthService::notInitialized() {
    return {QString::fromLatin1(kNoApp), QStringLiteral("the identity service is not initialised")};
}

}  // namespace core
