// Secure key-value storage on the desktop's keychain: the process's store served on
// "virnak/secure_storage" (see secure_storage_channel.h for the methods).
#include "secure_storage_plugin.h"

#include "engine/plugin_registrar.h"
#include "secure_storage/secure_key_value_store.h"
#include "secure_storage_channel.h"
#include "secure_storage_process_store.h"

namespace secure_storage_plugin {

storage::KeyValueStore& processStore() {
    // Never destroyed: keychain jobs may still be running while the process ends.
    static auto* store = new secure_storage::SecureKeyValueStore(QStringLiteral("virnak"));
    return *store;
}

}  // namespace secure_storage_plugin

void virnak_secure_storage_plugin_register(VirnakPluginRegistrarRef registrar) {
    if (registrar == nullptr) return;
    secure_storage_plugin::serveSecureStorage(engine::PluginRegistrar::fromRef(registrar).messenger(),
                                              secure_storage_plugin::processStore());
}
