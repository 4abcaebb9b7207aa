#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace core {

/// Settings that belong to the deployment, not to the program: read from data/deployment.json,
/// each overridable by an environment variable (listed in deployment_settings.cpp).
/// `serverKey` and `identityApiKey` are secrets: never log or show them.
struct DeploymentSettings {
    QString gameServerHost;         // "gameServerHost", VIRNAK_GAME_SERVER_HOST
    QString serverKey;              // "serverKey", VIRNAK_SERVER_KEY: 32 lowercase hex digits
    bool transportSecurity = true;  // "transportSecurity", VIRNAK_TRANSPORT_SECURITY: TLS to the game server
    QUrl identityEndpoint;          // "identityEndpoint", VIRNAK_IDENTITY_ENDPOINT
    QString identityApiKey;         // "identityApiKey", VIRNAK_IDENTITY_API_KEY
    QString identityProjectId;      // "identityProjectId", VIRNAK_IDENTITY_PROJECT_ID
    QUrl webBaseUrl;                // "webBaseUrl", VIRNAK_WEB_BASE_URL: downloads and the reachability probe
    QUrl accountDeletionEndpoint;   // "accountDeletionEndpoint", VIRNAK_ACCOUNT_DELETION_ENDPOINT
    /// "developerTools", VIRNAK_DEVELOPER_TOOLS: the developer screens (the test lab); optional, off by default.
    bool developerTools = false;

    /// The game's web host, probed by the connectivity check.
    QString webHost() const { return webBaseUrl.host(); }
};

/// Settings as read, and every missing or malformed value (empty when all are sound).
/// A value with a problem keeps its default (empty; transport security on).
struct DeploymentLoad {
    DeploymentSettings settings;
    QStringList problems;

    bool ok() const { return problems.isEmpty(); }
};

/// True for "localhost" (any case) and loopback addresses: the only hosts plain connections may reach.
bool isLoopbackHost(const QString& host);

/// Reads the JSON text of deployment.json and applies the overrides of `environment`.
DeploymentLoad parseDeploymentSettings(const QByteArray& json, const QProcessEnvironment& environment);

/// The largest deployment.json read; a larger one is refused as a malformed one is.
inline constexpr qint64 kMaxDeploymentFileBytes = 256 * 1024;

/// Reads `<dataDir>/deployment.json` with the process environment's overrides and logs the
/// result: one "[deployment]" line per problem, or one line naming what is used (no secrets).
DeploymentLoad loadDeploymentSettings(const QString& dataDir, const QProcessEnvironment& environment =
                                                                  QProcessEnvironment::systemEnvironment());

/// The deployment of this process: the first call reads and logs `<dataDir>/deployment.json` as
/// loadDeploymentSettings does; every later call returns that same load, whatever folder it names.
const DeploymentLoad& processDeployment(const QString& dataDir);

}  // namespace core
