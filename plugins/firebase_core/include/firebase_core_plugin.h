#pragma once

#include "virnak_engine.h"

#ifdef __cplusplus
extern "C" {
#endif

/// Initialisation of the identity-service client: sets the plug-in's handler on the channel "virnak/firebase_core".
VIRNAK_ENGINE_EXPORT void virnak_firebase_core_plugin_register(VirnakPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
