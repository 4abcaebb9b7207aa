#include "services/firebase_auth_service.h"

#include <gtest/gtest.h>

#include "base/log.h"
#include "base/manual_clock.h"
#include "core/auth_error_message.h"
#include "run_task.h"
#include "services/firebase_core.h"
#include "storage/in_memory_key_value_store.h"

namespace {

using testing_support::runTask;

core::DeploymentSettings emulatorSettings() {
    core::DeploymentSettings settings;
    settings.identityEndpoint = QUrl(QStringLiteral("http://127.0.0.1:9"));
    settings.identityApiKey = QStringLiteral("test-api-key");
    settings.identityProjectId = QStringLiteral("demo-virnak");
    return settings;
}

TEST(FirebaseAuthService, withoutSetUpEveryOperationFailsAsNotInitialised) {
    core::FirebaseAuthService service;
    EXPECT_FALSE(runTask([&]() -> QCoro::Task<bool> { co_return co_await service.initialized(); }()));
    EXPECT_EQ(service.currentUser(), std::nullopt);
    EXPECT_FALSE(service.isAnonymous());
    const auto signedIn = runTask(service.signInWithEmail("a@example.org", "password"));
    ASSERT_FALSE(signedIn.ok());
    EXPECT_EQ(signedIn.error().code, "no-app");
    EXPECT_EQ(runTask(service.idToken()).error().code, "no-app");
    EXPECT_EQ(runTask(service.deleteCurrentUser()).error().code, "no-app");

    base::LogCapture log;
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

TEST(FirebaseCore, aMissingConfigurationIsLoggedAndLeavesTheServiceUninitialised) {
    core::FirebaseAuthService service;
    storage::InMemoryKeyValueStore store;
    base::ManualClock clock;
    core::DeploymentSettings settings = emulatorSettings();
    settings.identityApiKey.clear();
    base::LogCapture log;
    runTask(core::initializeFirebase(settings, store, clock, service));
    EXPECT_FALSE(service.isInitialized());
    ASSERT_EQ(log.matching(QString::fromUtf8(
                               "Firebase 초기화 실패 — Firebase-first 인증 불가(로그인 시도 시 에러 표시): "))
                  .size(),
              1);
}

TEST(FirebaseCore, takesUpTheUserOfTheLastRunAndReleasesWaiters) {
    core::FirebaseAuthService service;
    storage::InMemoryKeyValueStore store;
    const identity::IdentityUser user{"uid-7", "", true, "", "refresh-7"};
    runTask(store.write(identity::IdentityClient::kStoreKey, QString::fromStdString(user.toStoredText())));
    base::ManualClock clock;

    bool ready = false;
    service.beginInitialization();
    const auto wait = [&]() -> QCoro::Task<> { ready = co_await service.initialized(); };
    auto waiter = wait();
    runTask(core::initializeFirebase(emulatorSettings(), store, clock, service));
    runTask(std::move(waiter));
    EXPECT_TRUE(ready);
    EXPECT_EQ(service.currentUser(), user);
    EXPECT_TRUE(service.isAnonymous());
}

}  // namespace
