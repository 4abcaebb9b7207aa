#include "services/firebase_core.h"

#include <QNetworkAccessManager>

#include "base/log.h"

namespace core {

namespace {

void logFailure(const QString& error, const QString& stack) {
    base::logLine(
        QStringLiteral("AUTH"),
        QStringLiteral("Firebase 초기화 실패 — Firebase-first 인증 불가(로그인 시도 시 에러 표시): ") +
            error + QLatin1Char('\n') + stack);
}

}  // namespace

QCoro::Task<> initializeFirebase(DeploymentSettings settings, storage::KeyValueStore& store,
                                 const base::Clock& clock, FirebaseAuthService& service) {
    service.beginInitialization();
    const auto config =
        identity::IdentityConfig::forEndpoint(settings.identityEndpoint, settings.identityApiKey);
    if (!config.isUsable()) {
        logFailure(QStringLiteral("[core/no-options] identity endpoint or API key missing"),
                   QStringLiteral("initializeFirebase"));
        service.completeInitialization(nullptr);
        co_return;
    }
    auto app = std::make_unique<FirebaseApp>();
    app->network = std::make_unique<QNetworkAccessManager>();
    app->auth = std::make_unique<identity::IdentityClient>(*app->network, store, clock, config);
    co_await app->auth->restore();
    service.completeInitialization(std::move(app));
}

}  // namespace core
