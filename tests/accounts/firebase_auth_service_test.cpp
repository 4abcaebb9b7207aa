// The application's identity service over the real identity plug-ins on a messenger pair, and the
// plug-ins' channels as such: their error codes, the user they answer, what their errors never carry.
#include "services/firebase_auth_service.h"

#include <gtest/gtest.h>

#include "base/log.h"
#include "base/manual_clock.h"
#include "canned_http_server.h"
#include "core/auth_error_message.h"
#include "engine/binary_messenger.h"
#include "firebase_auth_channel.h"
#include "firebase_core_channel.h"
#include "run_task.h"
#include "services/firebase_core.h"
#include "services/platform_call.h"
#include "storage/in_memory_key_value_store.h"

namespace {

using testing_support::runTask;

// Checks the identity service at three depths: without any set-up, through the error texts alone,
// and over plug-ins that share one host. In the plug-in tests a call enters at the application end
// of a messenger pair, is handled at the platform end and, where it needs the network, goes on to
// an HTTP endpoint. Set-up must come first, because until then operations fail with "no-app".
// Calls through the service and calls on the raw channel reach the same plug-in user, so one can
// be used to check the other.
const QString kFailureLine =
    QString::fromUtf8("Firebase 초기화 실패 — Firebase-first 인증 불가(로그인 시도 시 에러 표시): ");

core::DeploymentSettings settingsFor(const QString& endpoint) {
    core::DeploymentSettings settings;
    settings.identityEndpoint = QUrl(endpoint);
    settings.identityApiKey = QStringLiteral("test-api-key");
    settings.identityProjectId = QStringLiteral("demo-virnak");
    return settings;
}

// The strings and arguments are taken by value so that they live in the coroutine's frame while
// the call is suspended. The messenger is only referenced and must outlive the task.
QCoro::Task<engine::MethodResult> callPlugin(engine::BinaryMessenger& messenger, std::string channel,
                                             std::string method, engine::EncodableValue arguments) {
    co_return co_await core::PlatformCall(messenger, std::move(channel), std::move(method), std::move(arguments));
}

engine::EncodableValue credentials(const std::string& email, const std::string& password) {
    return engine::EncodableMap{{"email", email}, {"password", password}};
}

std::string stringIn(const engine::EncodableValue& map, const char* key) {
    const auto* entries = map.get<engine::EncodableMap>();
    const auto* value = entries != nullptr ? engine::findInMap(*entries, key) : nullptr;
    const auto* text = value != nullptr ? value->get<std::string>() : nullptr;
    return text != nullptr ? *text : std::string("<none>");
}

TEST(FirebaseAuthService, withoutSetUpEveryOperationFailsAsNotInitialised) {
    core::FirebaseAuthService service;
    // The coroutine reads the service through the lambda's captures, so the lambda object must
    // outlive it. It does here, because the temporary lasts until runTask has returned at the end
    // of the full expression.
    EXPECT_FALSE(runTask([&]() -> QCoro::Task<bool> { co_return co_await service.initialized(); }()));
    EXPECT_EQ(service.currentUser(), std::nullopt);
    EXPECT_FALSE(service.isAnonymous());
    const auto signedIn = runTask(service.signInWithEmail("a@example.org", "password"));
    ASSERT_FALSE(signedIn.ok());
    EXPECT_EQ(signedIn.error().code, "no-app");
    EXPECT_EQ(runTask(service.idToken()).error().code, "no-app");
    EXPECT_EQ(runTask(service.deleteCurrentUser()).error().code, "no-app");

    base::LogCapture log;
    // Sign-out hands no error back to its caller; the single log line is the only sign that it
    // failed.
    runTask(service.signOut());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(QString::fromUtf8("[firebase_auth] signOut 실패(무시): ")));
}

TEST(FirebaseAuthService, identityErrorsReadAsTheSignInTextsExpect) {
    const l10n::AppLocalizationsEn texts;
    const core::AuthError wrong = core::toAuthError({"wrong-password", "INVALID_PASSWORD"});
    EXPECT_EQ(core::authErrorMessage(wrong, texts, true), texts.authErrorWrongPassword());
    EXPECT_EQ(core::authErrorDiagnostics(wrong),
              QString::fromUtf8("FirebaseAuthException · wrong-password · INVALID_PASSWORD"));
    const core::AuthError offline = core::toAuthError({"network-request-failed", "Connection refused"});
    EXPECT_EQ(core::authErrorMessage(offline, texts), texts.authErrorNoConnection());
}

/// The identity plug-ins on the platform side of a pair, keeping their user in an in-memory store.
class IdentityPlugins : public testing::Test {
protected:
    // Both channels get the same host, so what the core channel sets up is what the auth channel
    // then works with. The members are constructed before this body runs, so the host is ready to
    // be handed over.
    IdentityPlugins() {
        firebase_plugins::serveFirebaseCore(pair_.platform(), host_);
        firebase_plugins::serveFirebaseAuth(pair_.platform(), host_);
    }

    // Goes past the service to the raw channel, so tests see the plug-in's own codes, messages and
    // values before the service turns them into its types.
    engine::MethodResult auth(std::string method, engine::EncodableValue arguments = {}) {
        return runTask(callPlugin(pair_.app(), "virnak/firebase_auth", std::move(method), std::move(arguments)));
    }
    void initialize(const QString& endpoint) {
        runTask(core::initializeFirebase(settingsFor(endpoint), pair_.app(), service_));
    }

    storage::InMemoryKeyValueStore store_;
    base::ManualClock clock_;
    engine::MessengerPair pair_;
    // Declared after the store and the clock it is built from, so it is constructed after them and
    // destroyed before them.
    firebase_plugins::IdentityHost host_{store_, clock_};
    core::FirebaseAuthService service_;
};

TEST_F(IdentityPlugins, aMissingConfigurationIsLoggedAndLeavesTheServiceUninitialised) {
    core::DeploymentSettings settings = settingsFor(QStringLiteral("http://127.0.0.1:9"));
    // Only the key is missing while the endpoint stays set, so an incomplete configuration is
    // enough to fail the set-up.
    settings.identityApiKey.clear();
    base::LogCapture log;
    runTask(core::initializeFirebase(settings, pair_.app(), service_));
    EXPECT_FALSE(service_.isInitialized());
    const QStringList failures = log.matching(kFailureLine);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().contains("[core/no-options]"));
    // The plug-in side was not set up either: asking it directly gives "no-app", not an empty
    // user.
    EXPECT_EQ(auth("currentUser").errorCode, "no-app");
}

TEST_F(IdentityPlugins, withoutThePluginsTheSetUpIsLoggedAndTheServiceStaysUninitialised) {
    // No handler is registered on this pair's platform end, so the set-up call finds nobody to
    // answer it.
    engine::MessengerPair empty;
    base::LogCapture log;
    runTask(core::initializeFirebase(settingsFor(QStringLiteral("http://127.0.0.1:9")), empty.app(), service_));
    EXPECT_FALSE(service_.isInitialized());
    EXPECT_EQ(log.matching(kFailureLine).size(), 1);
    EXPECT_FALSE(log.lines().join('\n').contains("test-api-key"));
}

TEST_F(IdentityPlugins, takeUpTheUserOfTheLastRunAndReleaseWaiters) {
    // Stands for an anonymous user kept by an earlier run. It must be in the store before the
    // set-up, which is when the plug-in takes it up.
    const identity::IdentityUser user{"uid-7", "", true, "Ann", "refresh-7"};
    runTask(store_.write(identity::IdentityClient::kStoreKey, QString::fromStdString(user.toStoredText())));

    bool ready = false;
    // Marks the set-up as pending, so initialized() waits for its outcome; without this step it
    // answers false at once, as the first test shows.
    service_.beginInitialization();
    // Kept in a named variable because the coroutine reaches ready and the service through this
    // closure until it finishes.
    const auto wait = [&]() -> QCoro::Task<> { ready = co_await service_.initialized(); };
    // The task runs up to its wait right here, so it is already waiting when the set-up begins.
    auto waiter = wait();
    initialize(QStringLiteral("http://127.0.0.1:9"));
    runTask(std::move(waiter));
    EXPECT_TRUE(ready);
    identity::IdentityUser withoutSecret = user;
    withoutSecret.refreshToken.clear();
    EXPECT_EQ(service_.currentUser(), withoutSecret) << "the refresh token stays with the plug-in";
    EXPECT_TRUE(service_.isAnonymous());

    const engine::MethodResult current = auth("currentUser");
    ASSERT_TRUE(current.isSuccess());
    EXPECT_EQ(stringIn(current.value, "uid"), "uid-7");
    EXPECT_EQ(stringIn(current.value, "refreshToken"), "<none>");
}

TEST_F(IdentityPlugins, callsWithoutTheirArgumentsAreRefused) {
    initialize(QStringLiteral("http://127.0.0.1:9"));
    for (const char* method : {"signInWithEmail", "signUpWithEmail", "linkEmail"}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(auth(method).errorCode, "invalid-arguments");
        // An e-mail without a password is refused just like a call with no arguments.
        EXPECT_EQ(auth(method, engine::EncodableMap{{"email", "a@example.org"}}).errorCode, "invalid-arguments");
    }
    // An unknown method is answered as not implemented, which callers can tell from a known method
    // that failed.
    EXPECT_TRUE(auth("unknownMethod").isNotImplemented());
}

// Answers the emulator never gives, from a canned service: each refusal arrives with the identity
// error code, and no error message carries the e-mail or password of the call.
TEST_F(IdentityPlugins, refusalsArriveWithTheIdentityCodeAndWithoutTheCallsSecrets) {
    const std::string email = "ann@example.org";
    const std::string password = "correct-horse-9";
    // Sign-up is the only request granted, so the test gets a signed-in user while the sign-in,
    // the link and the deletion are refused.
    testing_support::CannedHttpServer service(
        {{"accounts:signInWithPassword", 400, R"({"error":{"code":400,"message":"INVALID_PASSWORD"}})"},
         {"accounts:signUp", 200,
          R"({"localId":"u1","email":"ann@example.org","idToken":"t1","refreshToken":"r1","expiresIn":"3600"})"},
         {"accounts:update", 400,
          R"({"error":{"code":400,"message":"INVALID_EMAIL : ann@example.org is not valid"}})"},
         {"accounts:delete", 400, R"({"error":{"code":400,"message":"CREDENTIAL_TOO_OLD_LOGIN_AGAIN"}})"}});
    initialize(QStringLiteral("http://127.0.0.1:%1").arg(service.port()));
    ASSERT_TRUE(service_.isInitialized());

    const engine::MethodResult wrong = auth("signInWithEmail", credentials(email, password));
    EXPECT_EQ(wrong.errorCode, "wrong-password");
    EXPECT_EQ(wrong.errorMessage, "INVALID_PASSWORD");

    // Creates the user that the link and the deletion below need.
    const auto created = runTask(service_.signUpWithEmail(QString::fromStdString(email), QString::fromStdString(password)));
    ASSERT_TRUE(created.ok());
    EXPECT_EQ(created.value().uid, "u1");
    EXPECT_EQ(created.value().refreshToken, "");
    EXPECT_EQ(service_.currentUser(), created.value());

    const engine::MethodResult echoed = auth("linkEmail", credentials(email, password));
    EXPECT_EQ(echoed.errorCode, "invalid-email");
    // The service's reply repeats the address after the error code, so the plug-in must not pass
    // that text on unchanged.
    EXPECT_EQ(echoed.errorMessage.find(email), std::string::npos);

    const auto refused = runTask(service_.deleteCurrentUser());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, "requires-recent-login");
    EXPECT_EQ(core::toAuthError(refused.error()).text,
              "[firebase_auth/requires-recent-login] CREDENTIAL_TOO_OLD_LOGIN_AGAIN");
    // A refused deletion must leave the user signed in, since the account still exists.
    ASSERT_TRUE(service_.currentUser());
    EXPECT_EQ(service_.currentUser()->uid, "u1");

    runTask(service_.signOut());
    EXPECT_EQ(service_.currentUser(), std::nullopt);
    // With nobody signed in the channel answers a null value, not an error; "no-app" is kept for a
    // missing set-up.
    EXPECT_EQ(auth("currentUser").value, engine::EncodableValue());
    EXPECT_FALSE(store_.contents().contains(identity::IdentityClient::kStoreKey));
}

}  // namespace
