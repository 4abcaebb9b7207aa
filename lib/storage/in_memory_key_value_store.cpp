/*
 * Keeps the entries in a hash. Both kinds of read pass through readChecked(), so the switch for
 * failing reads affects both, while writes and removals still succeed.
 */
#include "storage/in_memory_key_value_store.h"

namespace storage {

QCoro::Task<std::optional<QString>> InMemoryKeyValueStore::read(QString key) {
    co_return (co_await readChecked(std::move(key))).value;
}

QCoro::Task<StoreRead> InMemoryKeyValueStore::readChecked(QString key) {
    if (readsFail_) co_return StoreRead{std::nullopt, true};
    auto it = values_.constFind(key);
    if (it == values_.constEnd()) co_return StoreRead{};
    co_return StoreRead{*it};
}

QCoro::Task<bool> InMemoryKeyValueStore::write(QString key, QString value) {
    values_.insert(key, value);
    co_return true;
}

QCoro::Task<bool> InMemoryKeyValueStore::remove(QString key) {
    values_.remove(key);
    // Removing an absent key succeeds too.
    co_return true;
}

}  // namespace storage
