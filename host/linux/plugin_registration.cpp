/*
 * Keeps the native plug-ins in one constant table and walks it to register them with an engine, so
 * adding a plug-in means adding its header and a table entry.
 */
#include "plugin_registration.h"

#include <array>

#include "audio_recorder_plugin.h"
#include "connectivity_plugin.h"
#include "firebase_app_check_plugin.h"
#include "firebase_auth_plugin.h"
#include "firebase_core_plugin.h"
#include "firebase_database_plugin.h"
#include "firebase_firestore_plugin.h"
#include "secure_storage_plugin.h"
#include "url_launcher_plugin.h"

namespace host {

namespace {
// The count must match the list: a surplus entry fails to compile, but a missing one leaves a null
// registerWith that registerPluginsWith would call.
constexpr std::array<PluginEntry, 9> kPlugins{{
    {"firebase_firestore", virnak_firebase_firestore_plugin_register},
    {"connectivity", virnak_connectivity_plugin_register},
    {"firebase_app_check", virnak_firebase_app_check_plugin_register},
    {"firebase_auth", virnak_firebase_auth_plugin_register},
    {"firebase_core", virnak_firebase_core_plugin_register},
    {"firebase_database", virnak_firebase_database_plugin_register},
    {"secure_storage", virnak_secure_storage_plugin_register},
    {"audio_recorder", virnak_audio_recorder_plugin_register},
    {"url_launcher", virnak_url_launcher_plugin_register},
}};
}  // namespace

std::span<const PluginEntry> pluginTable() {
    // The table has static storage, so the span stays valid for the whole run.
    return kPlugins;
}

void registerPluginsWith(VirnakEngineRef engine) {
    for (const PluginEntry& plugin : kPlugins)
        plugin.registerWith(virnak_engine_get_plugin_registrar(engine, plugin.name));
}

}  // namespace host
