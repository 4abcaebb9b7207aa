#pragma once

#include "virnak_engine.h"

#ifdef __cplusplus
extern "C" {
#endif

/// Cloud Firestore documents: sets the plug-in's handler on the channel "virnak/firebase_firestore".
VIRNAK_ENGINE_EXPORT void virnak_firebase_firestore_plugin_register(VirnakPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
