#include "services/secure_store.h"

#include "secure_storage/secure_key_value_store.h"

namespace core {

storage::KeyValueStore& secureStore() {
    // Never destroyed: keychain jobs may still be running while the process ends.
    static auto* store = new secure_storage::SecureKeyValueStore(QStringLiteral("virnak"));
    return *store;
}

}  // namespace core
