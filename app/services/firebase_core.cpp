/*
 * Runs the identity set-up at start: it marks the service as initialising, has the core plug-in
 * initialise the app with the deployment's options, then lets the service fetch its current user.
 * Each path ends by releasing the service's waiters, and each failure is logged instead of being
 * returned.
 */
#include "services/firebase_core.h"

#include "base/log.h"
#include "services/platform_call.h"

namespace core {

namespace {

void logFailure(const QString& code, const QString& message) {
    base::logLine(QStringLiteral("AUTH"),
                  QStringLiteral("Firebase 초기화 실패 — Firebase-first 인증 불가(로그인 시도 시 에러 표시): ") +
                      QStringLiteral("[core/%1] %2").arg(code, message) + QStringLiteral("\ninitializeFirebase"));
}

// The API key travels to the plug-in only; it is never logged.
engine::EncodableValue options(const DeploymentSettings& settings) {
    return engine::EncodableMap{
        {"endpoint", settings.identityEndpoint.toString().toStdString()},
        {"apiKey", settings.identityApiKey.toStdString()},
        {"projectId", settings.identityProjectId.toStdString()},
    };
}

}  // namespace

QCoro::Task<> initializeFirebase(DeploymentSettings settings, engine::BinaryMessenger& messenger,
                                 FirebaseAuthService& service) {
    // Called before the first await, so code that asks for initialized() while the plug-in works
    // will wait.
    service.beginInitialization();
    const engine::MethodResult result =
        co_await PlatformCall(messenger, "virnak/firebase_core", "initializeApp", options(settings));
    if (!result.isSuccess()) {
        // An error carries the plug-in's own code and message; a call nobody answered has neither,
        // so a fixed code is logged.
        if (result.isError())
            logFailure(QString::fromStdString(result.errorCode), QString::fromStdString(result.errorMessage));
        else
            logFailure(QStringLiteral("no-plugin"), QStringLiteral("the identity plug-in did not answer"));
        // completeInitialization() releases the waiters itself but is not reached on this path;
        // without this call they would stay suspended.
        service.failInitialization();
        co_return;
    }
    if (const auto problem = co_await service.completeInitialization(messenger))
        logFailure(problem->code, problem->message);
}

void refuseFirebase(const QString& reason, FirebaseAuthService& service) {
    // Begins and fails in one go, so the service ends not initialised and coroutines already
    // waiting are resumed.
    service.beginInitialization();
    logFailure(QStringLiteral("no-options"), reason);
    service.failInitialization();
}

}  // namespace core
