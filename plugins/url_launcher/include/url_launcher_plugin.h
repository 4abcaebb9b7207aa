#pragma once

#include "virnak_engine.h"

#ifdef __cplusplus
extern "C" {
#endif

/// Opening a URL in the browser: sets the plug-in's handler on the channel "virnak/url_launcher".
VIRNAK_ENGINE_EXPORT void virnak_url_launcher_plugin_register(VirnakPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
