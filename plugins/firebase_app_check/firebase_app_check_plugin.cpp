// App attestation tokens of the identity service. Until its work is built, each call gets the error "unimplemented".
#include "firebase_app_check_plugin.h"

#include "engine/plugin_registrar.h"

void virnak_firebase_app_check_plugin_register(VirnakPluginRegistrarRef registrar) {
    engine::registerUnimplementedChannel(registrar, "virnak/firebase_app_check");
}
