/*
 * Creates the settings write queue and the protocol rejection latch as shared objects; neither
 * factory reads another provider, so neither depends on creation order.
 */
#include "state/game_server_providers.h"

#include "ui/provider_container.h"

namespace app {

const ui::Provider<std::shared_ptr<state::SettingsWriteQueue>> settingsWriteQueueProvider(
    [](ui::Ref&) { return state::SettingsWriteQueue::create(); });

const ui::Provider<std::shared_ptr<version::WireProtocolRejected>> wireProtocolRejectedProvider(
    [](ui::Ref&) { return std::make_shared<version::WireProtocolRejected>(); });

}  // namespace app
