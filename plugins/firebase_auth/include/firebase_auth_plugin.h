#pragma once

#include "virnak_engine.h"

#ifdef __cplusplus
extern "C" {
#endif

/// Sign-in with the identity service: sets the plug-in's handler on the channel "virnak/firebase_auth".
VIRNAK_ENGINE_EXPORT void virnak_firebase_auth_plugin_register(VirnakPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
