#include "services/secure_store.h"

#include "services/channel_key_value_store.h"

namespace core {

namespace {

ChannelKeyValueStore& processStore() {
    // Never destroyed: calls may still be waiting for the plug-in while the process ends.
    static auto* store = new ChannelKeyValueStore();
    return *store;
}

}  // namespace

storage::KeyValueStore& secureStore() {
    return processStore();
}

void connectSecureStore(engine::BinaryMessenger& messenger) {
    processStore().connect(messenger);
}

}  // namespace core
