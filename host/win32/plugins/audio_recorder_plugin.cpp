// The audio recorder plug-in library, loaded beside the program.
#include "audio_recorder_plugin.h"
#include "unavailable_channel.h"

void virnak_audio_recorder_plugin_register(VirnakPluginRegistrarRef registrar) {
    host::RegisterUnavailableChannel(registrar, "virnak/audio_recorder");
}
