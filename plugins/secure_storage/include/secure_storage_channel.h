#pragma once

#include "engine/binary_messenger.h"
#include "storage/key_value_store.h"

namespace secure_storage_plugin {

inline constexpr const char* kChannel = "virnak/secure_storage";

/// Serves the secure-storage channel on `messenger` from `store`: "read" {key} answers the value
/// or null, "write" {key, value} and "delete" {key} answer null, or the error "storage-failed" when
/// the store refuses. Calls reach the store in the order they arrive. `store` must outlive the
/// messenger's calls.
void serveSecureStorage(engine::BinaryMessenger& messenger, storage::KeyValueStore& store);

}  // namespace secure_storage_plugin
