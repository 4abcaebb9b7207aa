// Microphone capture as a PCM stream. Until its work is built, each call gets the error "unimplemented".
#include "audio_recorder_plugin.h"

#include "engine/plugin_registrar.h"

void virnak_audio_recorder_plugin_register(VirnakPluginRegistrarRef registrar) {
    engine::registerUnimplementedChannel(registrar, "virnak/audio_recorder");
}
