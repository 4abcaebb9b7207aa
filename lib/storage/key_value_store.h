#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace storage {

/// What a read came to: the value, none for an absent entry, or `failed` when the store could not
/// be read at all (then the entry may well exist).
struct StoreRead {
    std::optional<QString> value;
    bool failed = false;
};

/// Asynchronous string store (secure storage, local preferences). Implementations catch their own
/// errors: a failed read gives nullopt (readChecked tells it from an absent entry), a failed write
/// or removal gives false.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<bool> write(QString key, QString value) = 0;
    virtual QCoro::Task<bool> remove(QString key) = 0;

    /// A read that tells a store that could not be read from an absent entry. Stores that cannot
    /// fail to read keep this default.
    virtual QCoro::Task<StoreRead> readChecked(QString key) { co_return StoreRead{co_await read(std::move(key))}; }
    /// True when the last write was kept for this run only (no persistent store could take it).
    virtual bool keepsForRunOnly() const { return false; }
};

}  // namespace storage
