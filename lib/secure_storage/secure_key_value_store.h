#pragma once

#include "base/lifetime.h"
#include "secure_storage/keychain_store.h"
#include "storage/in_memory_key_value_store.h"
#include "storage/key_value_store.h"

namespace secure_storage {

/// The secure key-value storage: entries live in the desktop's keychain. When the keychain
/// cannot serve (no Secret Service, a locked or refused keyring), nothing is written in the
/// clear: from then on the entries live in memory for the rest of the run, and the log says so once.
class SecureKeyValueStore final : public storage::KeyValueStore {
public:
    /// `service` names the application's entries in the keychain.
    explicit SecureKeyValueStore(QString service = QStringLiteral("virnak"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;
    /// Failed when the keychain could not serve this read (entries are in memory from then on).
    QCoro::Task<storage::StoreRead> readChecked(QString key) override;
    bool keepsForRunOnly() const override { return inMemory_; }

    /// True once the keychain has failed and entries are kept in memory.
    bool inMemory() const { return inMemory_; }

private:
    void fallBackToMemory(const QString& problem);

    KeychainStore keychain_;
    storage::InMemoryKeyValueStore memory_;
    bool inMemory_ = false;
    base::Lifetime lifetime_;
};

}  // namespace secure_storage
