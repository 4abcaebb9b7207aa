#pragma once

#include "virnak_engine.h"

#ifdef __cplusplus
extern "C" {
#endif

/// App attestation tokens of the identity service: sets the plug-in's handler on the channel "virnak/firebase_app_check".
VIRNAK_ENGINE_EXPORT void virnak_firebase_app_check_plugin_register(VirnakPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
