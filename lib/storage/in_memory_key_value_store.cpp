#include "storage/in_memory_key_value_store.h"

namespace storage {

QCoro::Task<std::optional<QString>> InMemoryKeyValueStore::read(QString key) {
    auto it = values_.constFind(key);
    if (it == values_.constEnd()) co_return std::nullopt;
    co_return *it;
}

QCoro::Task<bool> InMemoryKeyValueStore::write(QString key, QString value) {
    values_.insert(key, value);
    co_return true;
}

QCoro::Task<bool> InMemoryKeyValueStore::remove(QString key) {
    values_.remove(key);
    co_return true;
}

}  // namespace storage
