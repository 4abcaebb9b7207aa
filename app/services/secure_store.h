#pragma once

#include "storage/key_value_store.h"

namespace core {

/// The process's secure key-value storage (the desktop keychain; in memory for the run when no
/// keyring answers), created on first use and kept until the process ends.
storage::KeyValueStore& secureStore();

}  // namespace core
