#pragma once

#include "virnak_engine.h"

#ifdef __cplusplus
extern "C" {
#endif

/// The network-connectivity state: sets the plug-in's handler on the channel "virnak/connectivity".
VIRNAK_ENGINE_EXPORT void virnak_connectivity_plugin_register(VirnakPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
