#pragma once

#include <memory>

#include "state/settings_write_queue.h"
#include "state/version_gate.h"
#include "ui/provider.h"

namespace app {

/// The order keeper of every settings write of the run, shared by all control-settings repositories.
extern const ui::Provider<std::shared_ptr<state::SettingsWriteQueue>> settingsWriteQueueProvider;

/// The run's latch for a zone server that refused this client's wire protocol.
extern const ui::Provider<std::shared_ptr<version::WireProtocolRejected>> wireProtocolRejectedProvider;

}  // namespace app
