/*
 * Turns one endpoint URL into the base URLs of the two APIs, either on their public hosts or as
 * paths below the given endpoint.
 */
#include "identity/identity_config.h"

namespace identity {

namespace {

const QString kAccountsHost = QStringLiteral("identitytoolkit.googleapis.com");
const QString kTokenHost = QStringLiteral("securetoken.googleapis.com");

QUrl join(const QUrl& base, const QString& path) {
    QUrl url = base;
    // Trailing slashes are dropped so the joined path has no double one: "/emu/" and "/v1" give
    // "/emu/v1". Scheme and port stay those of the base.
    QString prefix = url.path();
    while (prefix.endsWith(QLatin1Char('/'))) prefix.chop(1);
    url.setPath(prefix + path);
    return url;
}

}  // namespace

IdentityConfig IdentityConfig::forEndpoint(const QUrl& endpoint, const QString& apiKey) {
    IdentityConfig config;
    config.apiKey = apiKey;
    // No endpoint is no service: an unusable configuration, never a silent fall-back to the hosted one.
    if (!endpoint.isValid() || endpoint.host().isEmpty()) return config;
    // Either host selects both APIs; the endpoint's own scheme, port and path are then ignored in
    // favour of https and "/v1".
    if (endpoint.host() == kAccountsHost || endpoint.host() == kTokenHost) {
        config.accountsBase = QUrl(QStringLiteral("https://") + kAccountsHost + QStringLiteral("/v1"));
        config.tokenBase = QUrl(QStringLiteral("https://") + kTokenHost + QStringLiteral("/v1"));
    } else {
        config.accountsBase = join(endpoint, QLatin1Char('/') + kAccountsHost + QStringLiteral("/v1"));
        config.tokenBase = join(endpoint, QLatin1Char('/') + kTokenHost + QStringLiteral("/v1"));
    }
    return config;
}

}  // namespace identity
