#pragma once

#include "virnak_engine.h"

#ifdef __cplusplus
extern "C" {
#endif

/// Microphone capture as a PCM stream: sets the plug-in's handler on the channel "virnak/audio_recorder".
VIRNAK_ENGINE_EXPORT void virnak_audio_recorder_plugin_register(VirnakPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
