#include "firebase_auth_channel.h"

#include <QCoro/QCoroTask>
#include <algorithm>
#include <iterator>
#include <optional>

#include "engine/method_channel.h"

namespace firebase_plugins {

namespace {

using identity::IdentityError;
using identity::IdentityUser;

struct Credentials {
    QString email;
    QString password;
};

engine::EncodableValue encodeUser(const std::optional<IdentityUser>& user) {
    if (!user) return {};
    return engine::EncodableMap{{"uid", user->uid.toStdString()},
                                {"email", user->email.toStdString()},
                                {"isAnonymous", user->isAnonymous},
                                {"displayName", user->displayName.toStdString()}};
}

const engine::EncodableValue* argument(const engine::EncodableValue& arguments, const char* name) {
    const auto* map = arguments.get<engine::EncodableMap>();
    return map != nullptr ? engine::findInMap(*map, name) : nullptr;
}

std::optional<Credentials> credentials(const engine::EncodableValue& arguments) {
    const auto* email = argument(arguments, "email");
    const auto* password = argument(arguments, "password");
    const auto* emailText = email != nullptr ? email->get<std::string>() : nullptr;
    const auto* passwordText = password != nullptr ? password->get<std::string>() : nullptr;
    if (emailText == nullptr || passwordText == nullptr) return std::nullopt;
    return Credentials{QString::fromStdString(*emailText), QString::fromStdString(*passwordText)};
}

/// The error as the channel carries it. A message that quotes the call's e-mail or password
/// (some service messages echo their input) is replaced by the code.
void replyError(engine::MethodReply& reply, const IdentityError& error, const Credentials& secrets = {}) {
    bool quotes = false;
    for (const QString& secret : {secrets.email, secrets.password})
        quotes = quotes || (!secret.isEmpty() && error.message.contains(secret, Qt::CaseInsensitive));
    reply.error(error.code.toStdString(), (quotes ? error.code : error.message).toStdString());
}

/// The current user's e-mail, which errors of calls without credentials must not quote either.
Credentials currentEmail(IdentityHost& host) {
    const auto& user = host.client()->currentUser();
    return {user ? user->email : QString(), QString()};
}

IdentityError superseded() {
    return {QString::fromLatin1(identity::kOperationSuperseded),
            QStringLiteral("overtaken by a sign-out or a newer sign-in")};
}

enum class SignInKind { SignIn, SignUp, Link };

QCoro::Task<identity::Result<IdentityUser>> startSignIn(identity::IdentityClient& client, SignInKind kind,
                                                        const Credentials& given) {
    switch (kind) {
        case SignInKind::SignIn: return client.signInWithEmail(given.email, given.password);
        case SignInKind::SignUp: return client.signUpWithEmail(given.email, given.password);
        case SignInKind::Link: break;
    }
    return client.linkEmail(given.email, given.password);
}

// Coroutines take what they use as parameters: the handler's captures end with the call.
QCoro::Task<> answerSignIn(IdentityHost& host, SignInKind kind, Credentials given, engine::MethodReply reply) {
    const auto guard = host.guard();
    const auto result = co_await startSignIn(*host.client(), kind, given);
    if (!guard) co_return;
    if (!result) {
        replyError(reply, result.error(), given);
        co_return;
    }
    // A sign-out or newer sign-in while the user was being stored has the last word.
    const auto& current = host.client()->currentUser();
    if (!current || current->uid != result.value().uid) {
        replyError(reply, superseded());
        co_return;
    }
    reply.success(encodeUser(result.value()));
}

QCoro::Task<> answerIdToken(IdentityHost& host, bool forceRefresh, engine::MethodReply reply) {
    const auto guard = host.guard();
    const auto token = co_await host.client()->idToken(forceRefresh);
    if (!guard) co_return;
    if (token)
        reply.success(token.value().toStdString());
    else
        replyError(reply, token.error(), currentEmail(host));
}

QCoro::Task<> answerSignOut(IdentityHost& host, engine::MethodReply reply) {
    const auto guard = host.guard();
    co_await host.client()->signOut();
    if (!guard) co_return;
    reply.success(encodeUser(host.client()->currentUser()));
}

QCoro::Task<> answerDelete(IdentityHost& host, engine::MethodReply reply) {
    const auto guard = host.guard();
    const auto deleted = co_await host.client()->deleteCurrentUser();
    if (!guard) co_return;
    if (deleted)
        reply.success(encodeUser(host.client()->currentUser()));
    else
        replyError(reply, deleted.error(), currentEmail(host));
}

const struct {
    const char* method;
    SignInKind kind;
} kSignIns[] = {
    {"signInWithEmail", SignInKind::SignIn},
    {"signUpWithEmail", SignInKind::SignUp},
    {"linkEmail", SignInKind::Link},
};

const char* const kOtherMethods[] = {"getIdToken", "signOut", "deleteCurrentUser", "currentUser"};

void handleCall(IdentityHost& host, const engine::MethodCall& call, engine::MethodReply reply) {
    const auto* signIn = std::find_if(std::begin(kSignIns), std::end(kSignIns),
                                      [&](const auto& entry) { return call.method == entry.method; });
    const bool known = signIn != std::end(kSignIns) ||
                       std::find(std::begin(kOtherMethods), std::end(kOtherMethods), call.method) !=
                           std::end(kOtherMethods);
    if (!known) {
        reply.notImplemented();
        return;
    }
    if (host.client() == nullptr) {
        reply.error("no-app", "the identity service is not initialised");
        return;
    }
    if (signIn != std::end(kSignIns)) {
        auto given = credentials(call.arguments);
        if (!given)
            reply.error("invalid-arguments", call.method + " expects a map with a string email and password");
        else
            answerSignIn(host, signIn->kind, std::move(*given), std::move(reply));
    } else if (call.method == "getIdToken") {
        const auto* force = argument(call.arguments, "forceRefresh");
        answerIdToken(host, force != nullptr && force->get<bool>() != nullptr && *force->get<bool>(),
                      std::move(reply));
    } else if (call.method == "signOut") {
        answerSignOut(host, std::move(reply));
    } else if (call.method == "deleteCurrentUser") {
        answerDelete(host, std::move(reply));
    } else {
        reply.success(encodeUser(host.client()->currentUser()));
    }
}

}  // namespace

void serveFirebaseAuth(engine::BinaryMessenger& messenger, IdentityHost& host) {
    engine::MethodChannel(messenger, kAuthChannel)
        .setMethodCallHandler([&host](const engine::MethodCall& call, engine::MethodReply reply) {
            handleCall(host, call, std::move(reply));
        });
}

}  // namespace firebase_plugins
