// Secure key-value storage. Until its work is built, each call gets the error "unimplemented".
#include "secure_storage_plugin.h"

#include "engine/plugin_registrar.h"

void virnak_secure_storage_plugin_register(VirnakPluginRegistrarRef registrar) {
    engine::registerUnimplementedChannel(registrar, "virnak/secure_storage");
}
