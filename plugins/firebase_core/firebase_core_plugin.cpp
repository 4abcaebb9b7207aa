// Initialisation of the identity-service client. Until its work is built, each call gets the error "unimplemented".
#include "firebase_core_plugin.h"

#include "engine/plugin_registrar.h"

void virnak_firebase_core_plugin_register(VirnakPluginRegistrarRef registrar) {
    engine::registerUnimplementedChannel(registrar, "virnak/firebase_core");
}
