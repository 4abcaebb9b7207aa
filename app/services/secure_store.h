#pragma once

#include "engine/binary_messenger.h"
#include "storage/key_value_store.h"

namespace core {

/// The process's secure key-value storage: the secure-storage plug-in's store (the desktop
/// keychain; in memory for the run when no keyring answers), reached over the application's
/// messenger once start-up has connected it. Before that, nothing is read or kept.
storage::KeyValueStore& secureStore();

/// Start-up: the process's secure store goes over `messenger`, which lives as long as the process.
void connectSecureStore(engine::BinaryMessenger& messenger);

}  // namespace core
