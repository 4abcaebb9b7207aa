#pragma once

#include <memory>

#include "engine/binary_messenger.h"
#include "net/connectivity_controller.h"
#include "ui/provider.h"

namespace app {

/// Start-up: the platform's network state is the connectivity plug-in's, over `messenger`, which
/// lives as long as the process.
void connectNetworkState(engine::BinaryMessenger& messenger);
/// Undoes connectNetworkState while its messenger still lives, once no connectivity state uses it
/// (a test's application has gone).
void disconnectNetworkState();

/// Whether the device is online, probing the deployment's web host; kept for the application's
/// life (the root shell reads it at start, which runs the first probe). None while start-up has not
/// connected the platform's network state.
extern const ui::Provider<std::shared_ptr<core::ConnectivityController>> connectivityProvider;

}  // namespace app
