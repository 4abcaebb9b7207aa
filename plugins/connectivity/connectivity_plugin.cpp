// The machine's network connectivity. Method "check" answers the current connection kinds as a
// list of names ("none", "ethernet", "wifi", ...); at every change the plug-in calls
// "onConnectivityChanged" on the same channel with the new list.
#include "connectivity_plugin.h"

#include <memory>

#include "desktop/network_state_monitor.h"
#include "engine/method_channel.h"
#include "engine/plugin_registrar.h"

namespace {

constexpr const char* kChannel = "virnak/connectivity";

engine::EncodableValue encodeKinds(const desktop::ConnectionKinds& kinds) {
    engine::EncodableList names;
    for (desktop::ConnectionKind kind : kinds) names.emplace_back(desktop::connectionKindName(kind).toStdString());
    return names;
}

// The monitor and its change subscription live as long as the plug-in's messenger.
struct ConnectivityPlugin {
    explicit ConnectivityPlugin(engine::BinaryMessenger& messenger) : channel(messenger, kChannel) {
        channel.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodReply reply) {
            if (call.method == "check") {
                reply.success(encodeKinds(monitor.currentKinds()));
            } else {
                reply.notImplemented();
            }
        });
        changes = monitor.listen([this](const desktop::ConnectionKinds& kinds) {
            channel.invokeMethod("onConnectivityChanged", encodeKinds(kinds));
        });
    }

    engine::MethodChannel channel;
    desktop::NetworkStateMonitor monitor;
    base::Subscription changes;
};

}  // namespace

void virnak_connectivity_plugin_register(VirnakPluginRegistrarRef registrar) {
    if (registrar == nullptr) return;
    // One engine per process: the plug-in's state stays for the process's life.
    static std::unique_ptr<ConnectivityPlugin> plugin;
    plugin = std::make_unique<ConnectivityPlugin>(engine::PluginRegistrar::fromRef(registrar).messenger());
}
