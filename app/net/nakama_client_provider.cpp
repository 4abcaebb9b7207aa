/*
 * Links the deployment's settings to the game-server client: the client provider reads the
 * settings provider, adds the gRPC port and asks for the shared client.
 */
#include "net/nakama_client_provider.h"

#include <QCoreApplication>
#include <QDir>

#include "net/v5_config.h"
#include "ui/provider_container.h"

namespace app {

const ui::Provider<core::DeploymentSettings> deploymentSettingsProvider([](ui::Ref&) {
    // applicationDirPath() needs an existing QCoreApplication, so the first read must come after
    // it is created.
    const QString dataDir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    return core::processDeployment(dataDir).settings;
});

const ui::Provider<std::shared_ptr<nakama::NakamaClient>> nakamaClientProvider([](ui::Ref& ref) {
    // The realtime socket's port (nakamaHttpPort) is not used by the gRPC client.
    return defaultNakamaClient(gameServerEndpoint(ref.read(deploymentSettingsProvider), core::V5Config::nakamaGrpcPort()));
});

nakama::GameServerEndpoint gameServerEndpoint(const core::DeploymentSettings& settings, int grpcPort) {
    // The values go by position and must keep the order GameServerEndpoint expects.
    return {settings.gameServerHost, grpcPort, settings.serverKey, settings.transportSecurity};
}

std::shared_ptr<nakama::NakamaClient> defaultNakamaClient(const nakama::GameServerEndpoint& endpoint) {
    // The static holds its own reference, so the client survives when callers drop theirs.
    static const auto client = std::make_shared<nakama::NakamaClient>(endpoint);
    return client;
}

}  // namespace app
