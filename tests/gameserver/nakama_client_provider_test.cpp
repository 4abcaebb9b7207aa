// The one game-server client of the run, from the deployment's settings.
#include <gtest/gtest.h>

#include "net/nakama_client_provider.h"
#include "net/v5_config.h"
#include "state/game_server_providers.h"
#include "ui/provider_container.h"

namespace gameserver_test {
namespace {

// Reads the provider through two separate containers to show that the client belongs to the
// process and not to a container. The first construction fixes the endpoint, so the endpoint
// checks hold only if nothing earlier in the same process has created the client with other
// settings.
TEST(NakamaClientProviderTest, EveryReadGivesTheSameClientOverTheDeploymentsEndpoint) {
    core::DeploymentSettings settings;
    settings.gameServerHost = QStringLiteral("127.0.0.1");
    settings.serverKey = QStringLiteral("00112233445566778899aabbccddeeff");
    settings.transportSecurity = false;
    ui::ProviderContainer container({app::deploymentSettingsProvider.overrideWithValue(settings)});
    ui::ProviderContainer other({app::deploymentSettingsProvider.overrideWithValue(settings)});

    const auto client = container.read(app::nakamaClientProvider);
    ASSERT_TRUE(client);
    EXPECT_EQ(container.read(app::nakamaClientProvider), client);
    EXPECT_EQ(other.read(app::nakamaClientProvider), client);

    const nakama::GameServerEndpoint& endpoint = client->endpoint();
    EXPECT_EQ(endpoint.host, settings.gameServerHost);
    // The port is not among the deployment settings set above; it comes from the fixed
    // configuration.
    EXPECT_EQ(endpoint.port, core::V5Config::nakamaGrpcPort());
    EXPECT_EQ(endpoint.serverKey, settings.serverKey);
    EXPECT_FALSE(endpoint.useTls);

    // A later construction with another endpoint still gives the first client.
    EXPECT_EQ(app::defaultNakamaClient({QStringLiteral("elsewhere"), 1, {}, true}), client);
}

// Builds endpoints directly, without the shared client, so different settings can be tried in one
// process.
TEST(NakamaClientProviderTest, TransportSecurityFollowsTheDeployment) {
    core::DeploymentSettings settings;
    settings.gameServerHost = QStringLiteral("game.example");
    settings.serverKey = QStringLiteral("key");
    // The transport setting is left untouched up to here, so this also pins its default to on.
    EXPECT_TRUE(app::gameServerEndpoint(settings, 7354).useTls);
    settings.transportSecurity = false;
    EXPECT_FALSE(app::gameServerEndpoint(settings, 7364).useTls);
    EXPECT_EQ(app::gameServerEndpoint(settings, 7364).port, 7364);
}

// Two reads of the queue must compare equal, because writers that got different queues would not
// be ordered against each other.
TEST(GameServerProvidersTest, OneWriteQueueAndOneRejectionLatchPerContainer) {
    ui::ProviderContainer container;
    EXPECT_EQ(container.read(app::settingsWriteQueueProvider), container.read(app::settingsWriteQueueProvider));
    const auto rejected = container.read(app::wireProtocolRejectedProvider);
    // Rejecting through one handle and reading through a fresh one proves that both reach the same
    // state.
    rejected->reject();
    EXPECT_TRUE(container.read(app::wireProtocolRejectedProvider)->value());
}

}  // namespace
}  // namespace gameserver_test
