// Initialisation of the identity-service client on "virnak/firebase_core" (see
// firebase_core_channel.h), for the process's identity host.
#include "firebase_core_plugin.h"

#include "base/clock.h"
#include "engine/plugin_registrar.h"
#include "firebase_core_channel.h"
#include "process_identity_host.h"
#include "secure_storage_process_store.h"

namespace firebase_plugins {

IdentityHost& processIdentityHost() {
    // Never destroyed: its client's calls may still be running while the process ends.
    static const base::SystemClock clock;
    static auto* host = new IdentityHost(secure_storage_plugin::processStore(), clock);
    return *host;
}

}  // namespace firebase_plugins

void virnak_firebase_core_plugin_register(VirnakPluginRegistrarRef registrar) {
    if (registrar == nullptr) return;
    firebase_plugins::serveFirebaseCore(engine::PluginRegistrar::fromRef(registrar).messenger(),
                                        firebase_plugins::processIdentityHost());
}
