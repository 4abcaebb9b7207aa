#include "net/connectivity_provider.h"

#include "base/qt_scheduler.h"
#include "net/channel_network_state_service.h"
#include "net/nakama_client_provider.h"
#include "ui/provider_container.h"

namespace app {

namespace {

// Never destroyed: the controller may still be waiting on them while the process ends.
std::unique_ptr<core::ChannelNetworkStateService>& networkState() {
    static auto* service = new std::unique_ptr<core::ChannelNetworkStateService>();
    return *service;
}

desktop::HostResolver& systemResolver() {
    static auto* resolver = new desktop::SystemHostResolver();
    return *resolver;
}

base::Scheduler& uiScheduler() {
    static auto* scheduler = new base::QtScheduler();
    return *scheduler;
}

}  // namespace

void connectNetworkState(engine::BinaryMessenger& messenger) {
    // A previous service is left alone: its messenger may be gone (a second start-up in one process).
    networkState().release();
    networkState() = std::make_unique<core::ChannelNetworkStateService>(messenger);
}

void disconnectNetworkState() { networkState().reset(); }

const ui::Provider<std::shared_ptr<core::ConnectivityController>> connectivityProvider(
    [](ui::Ref& ref) -> std::shared_ptr<core::ConnectivityController> {
        core::ChannelNetworkStateService* network = networkState().get();
        if (!network) return nullptr;
        return std::make_shared<core::ConnectivityController>(*network, systemResolver(), uiScheduler(),
                                                              ref.read(deploymentSettingsProvider).webHost());
    });

}  // namespace app
