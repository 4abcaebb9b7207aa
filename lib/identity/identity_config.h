#pragma once

#include <QString>
#include <QUrl>

namespace identity {

/// Where and how the client reaches the identity service.
struct IdentityConfig {
    /// Base of the accounts API: ".../v1", followed by "/accounts:signUp" and the like.
    QUrl accountsBase;
    /// Base of the secure-token API: ".../v1", followed by "/token".
    QUrl tokenBase;
    /// The project's web API key; sent with every call, never logged.
    QString apiKey;
    /// A call that has not finished after this long fails as a network failure.
    int transferTimeoutMs = 30'000;

    /// The hosted service when `endpoint` names one of the service's own hosts; otherwise a local
    /// emulator at `endpoint` ("http://127.0.0.1:9099"), which serves both APIs under their host names.
    /// An empty or invalid endpoint gives an unusable configuration.
    static IdentityConfig forEndpoint(const QUrl& endpoint, const QString& apiKey);

    bool isUsable() const { return accountsBase.isValid() && tokenBase.isValid() && !apiKey.isEmpty(); }
};

}  // namespace identity
