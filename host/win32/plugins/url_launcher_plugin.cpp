// The url launcher plug-in library, loaded beside the program.
#include "url_launcher_plugin.h"
#include "unavailable_channel.h"

void virnak_url_launcher_plugin_register(VirnakPluginRegistrarRef registrar) {
    host::RegisterUnavailableChannel(registrar, "virnak/url_launcher");
}
