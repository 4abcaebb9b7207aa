#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace storage {

/// Asynchronous string store (secure storage, local preferences). Implementations catch their own
/// errors: a failed read gives nullopt, a failed write or removal gives false.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<bool> write(QString key, QString value) = 0;
    virtual QCoro::Task<bool> remove(QString key) = 0;
};

}  // namespace storage
