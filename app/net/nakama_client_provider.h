#pragma once

#include <memory>

#include "nakama/endpoint.h"
#include "nakama/nakama_client.h"
#include "net/deployment_settings.h"
#include "ui/provider.h"

namespace app {

/// The deployment's settings: the process's deployment (read once, at start-up or at first use, from
/// data/deployment.json beside the program with the environment's overrides). Tests override it.
extern const ui::Provider<core::DeploymentSettings> deploymentSettingsProvider;

/// The one game-server client of the run: built at first read, never rebuilt or closed.
extern const ui::Provider<std::shared_ptr<nakama::NakamaClient>> nakamaClientProvider;

/// The gRPC endpoint of the deployment: its host and server key, the environment's gRPC port, and
/// transport security as the deployment sets it.
nakama::GameServerEndpoint gameServerEndpoint(const core::DeploymentSettings& settings, int grpcPort);

/// The process-wide client: the first call builds it, every later call returns that same client
/// whatever endpoint it is given.
std::shared_ptr<nakama::NakamaClient> defaultNakamaClient(const nakama::GameServerEndpoint& endpoint);

}  // namespace app
