// The secure storage plug-in library, loaded beside the program.
#include "secure_storage_plugin.h"
#include "unavailable_channel.h"

void virnak_secure_storage_plugin_register(VirnakPluginRegistrarRef registrar) {
    host::RegisterUnavailableChannel(registrar, "virnak/secure_storage");
}
