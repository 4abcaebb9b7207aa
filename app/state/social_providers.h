#pragma once

#include <QString>
#include <memory>

#include "nakama/realtime_client.h"
#include "net/deployment_settings.h"
#include "state/auth_controller.h"
#include "state/chat_controller.h"
#include "state/party_controller.h"
#include "state/social_hooks.h"
#include "ui/provider.h"

namespace social {

/// The party controller of the run, owner of the one realtime socket; it lives as long as the
/// container. Signing out (or another user signing in) takes its socket down.
extern const ui::Provider<std::shared_ptr<PartyController>> partyControllerProvider;

/// The chat controller of the run, on the party controller's socket; signing out (or another user
/// signing in) clears its rooms and blocked set.
extern const ui::Provider<std::shared_ptr<ChatController>> chatControllerProvider;

/// The zone session as the social screens use it: the speech bubble of a sent direct message and the
/// connected character's name, both on the run's one zone session.
extern const ui::Provider<std::shared_ptr<SocialHooks>> socialHooksProvider;

/// Where the realtime socket of the deployment is: the game server's host on the environment's
/// realtime port. TLS unless the deployment turns transport security off for a loopback host.
nakama::RealtimeEndpoint realtimeEndpoint(const core::DeploymentSettings& settings, int port);

/// Calls `onLeave` when the account controller's session ends (signed out) or passes to another user.
[[nodiscard]] base::Subscription followAccount(state::AuthController& auth, std::function<void()> onLeave);

}  // namespace social
