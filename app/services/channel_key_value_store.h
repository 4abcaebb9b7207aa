#pragma once

#include <memory>

#include "engine/binary_messenger.h"
#include "storage/key_value_store.h"

namespace core {

/// The secure-storage plug-in's store, reached over the messenger on "virnak/secure_storage".
/// Operations are sent in call order and the plug-in starts them in that order. Without a
/// messenger, or when the plug-in does not answer, reads give none and changes fail; neither
/// keys nor values are ever logged.
class ChannelKeyValueStore final : public storage::KeyValueStore {
public:
    explicit ChannelKeyValueStore(engine::BinaryMessenger* messenger = nullptr) : messenger_(messenger) {}

    /// From now on operations go over `messenger`, which must outlive them.
    void connect(engine::BinaryMessenger& messenger) { messenger_ = &messenger; }

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;
    /// Failed when there is no messenger or the plug-in answers an error.
    QCoro::Task<storage::StoreRead> readChecked(QString key) override;
    /// As the plug-in said of the last write.
    bool keepsForRunOnly() const override { return *runOnly_; }

private:
    engine::BinaryMessenger* messenger_;
    // Shared with writes in flight, which may end after the store.
    std::shared_ptr<bool> runOnly_ = std::make_shared<bool>(false);
};

}  // namespace core
