// Opening a URL in the browser. Until its work is built, each call gets the error "unimplemented".
#include "url_launcher_plugin.h"

#include "engine/plugin_registrar.h"

void virnak_url_launcher_plugin_register(VirnakPluginRegistrarRef registrar) {
    engine::registerUnimplementedChannel(registrar, "virnak/url_launcher");
}
