// Cloud Firestore documents. Until its work is built, each call gets the error "unimplemented".
#include "firebase_firestore_plugin.h"

#include "engine/plugin_registrar.h"

void virnak_firebase_firestore_plugin_register(VirnakPluginRegistrarRef registrar) {
    engine::registerUnimplementedChannel(registrar, "virnak/firebase_firestore");
}
