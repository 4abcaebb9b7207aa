// The identity service's realtime database. Until its work is built, each call gets the error "unimplemented".
#include "firebase_database_plugin.h"

#include "engine/plugin_registrar.h"

void virnak_firebase_database_plugin_register(VirnakPluginRegistrarRef registrar) {
    engine::registerUnimplementedChannel(registrar, "virnak/firebase_database");
}
