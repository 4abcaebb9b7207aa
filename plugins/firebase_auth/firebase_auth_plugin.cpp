// Sign-in with the identity service on "virnak/firebase_auth" (see firebase_auth_channel.h), on
// the process's identity host that the core plug-in sets up.
#include "firebase_auth_plugin.h"

#include "engine/plugin_registrar.h"
#include "firebase_auth_channel.h"
#include "process_identity_host.h"

void virnak_firebase_auth_plugin_register(VirnakPluginRegistrarRef registrar) {
    if (registrar == nullptr) return;
    firebase_plugins::serveFirebaseAuth(engine::PluginRegistrar::fromRef(registrar).messenger(),
                                        firebase_plugins::processIdentityHost());
}
