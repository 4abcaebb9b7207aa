// The identity-service plug-ins, linked into the program.
#include "firebase_app_check_plugin.h"
#include "firebase_auth_plugin.h"
#include "firebase_core_plugin.h"
#include "firebase_database_plugin.h"
#include "firebase_firestore_plugin.h"
#include "unavailable_channel.h"

// The channel name also opens the error text, so a caller here reads "virnak/firebase_firestore:
// not available in this build".
void virnak_firebase_firestore_plugin_register(VirnakPluginRegistrarRef registrar) {
    host::RegisterUnavailableChannel(registrar, "virnak/firebase_firestore");
}

void virnak_firebase_app_check_plugin_register(VirnakPluginRegistrarRef registrar) {
    host::RegisterUnavailableChannel(registrar, "virnak/firebase_app_check");
}

// With a null registrar nothing is installed and the channel stays without this handler.
void virnak_firebase_auth_plugin_register(VirnakPluginRegistrarRef registrar) {
    host::RegisterUnavailableChannel(registrar, "virnak/firebase_auth");
}

void virnak_firebase_core_plugin_register(VirnakPluginRegistrarRef registrar) {
    host::RegisterUnavailableChannel(registrar, "virnak/firebase_core");
}

// The name is a string literal, so its pointer stays valid however long the messenger keeps it.
void virnak_firebase_database_plugin_register(VirnakPluginRegistrarRef registrar) {
    host::RegisterUnavailableChannel(registrar, "virnak/firebase_database");
}
