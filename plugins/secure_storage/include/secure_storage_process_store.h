#pragma once

#include "storage/key_value_store.h"
#include "virnak_engine.h"

namespace secure_storage_plugin {

/// The process's secure store (the desktop keychain; in memory for the run when no keyring
/// answers), which the plug-in serves. The identity plug-ins keep their user in this same store.
VIRNAK_ENGINE_EXPORT storage::KeyValueStore& processStore();

}  // namespace secure_storage_plugin
