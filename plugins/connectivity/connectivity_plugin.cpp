// The network-connectivity state. Until its work is built, each call gets the error "unimplemented".
#include "connectivity_plugin.h"

#include "engine/plugin_registrar.h"

void virnak_connectivity_plugin_register(VirnakPluginRegistrarRef registrar) {
    engine::registerUnimplementedChannel(registrar, "virnak/connectivity");
}
