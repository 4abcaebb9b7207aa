// The connectivity plug-in library, loaded beside the program.
#include "connectivity_plugin.h"
#include "unavailable_channel.h"

void virnak_connectivity_plugin_register(VirnakPluginRegistrarRef registrar) {
    host::RegisterUnavailableChannel(registrar, "virnak/connectivity");
}
