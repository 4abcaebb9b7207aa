#pragma once

#include "virnak_engine.h"

#ifdef __cplusplus
extern "C" {
#endif

/// The identity service's realtime database: sets the plug-in's handler on the channel "virnak/firebase_database".
VIRNAK_ENGINE_EXPORT void virnak_firebase_database_plugin_register(VirnakPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
