#pragma once

#include <span>

#include "virnak_engine.h"

namespace host {

struct PluginEntry {
    const char* name;  // the registration name
    void (*registerWith)(VirnakPluginRegistrarRef registrar);
};

/// The native plug-ins, in the order they are registered.
std::span<const PluginEntry> pluginTable();

/// Registers every plug-in of the table with `engine`, in order, each under its own registrar.
void registerPluginsWith(VirnakEngineRef engine);

}  // namespace host
