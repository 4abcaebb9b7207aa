#pragma once

#include "virnak_engine.h"

#ifdef __cplusplus
extern "C" {
#endif

/// Secure key-value storage: sets the plug-in's handler on the channel "virnak/secure_storage".
VIRNAK_ENGINE_EXPORT void virnak_secure_storage_plugin_register(VirnakPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
