#pragma once

#include <QHash>

#include "storage/key_value_store.h"

namespace storage {

/// A store that lives for the run only: used when no persistent store is available, and in tests.
class InMemoryKeyValueStore final : public KeyValueStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;
    QCoro::Task<StoreRead> readChecked(QString key) override;

    /// From now on every read fails (a store that cannot be read), for tests; false undoes it.
    void setReadsFail(bool fail) { readsFail_ = fail; }

    /// Direct view of the contents, for tests and diagnostics.
    const QHash<QString, QString>& contents() const { return values_; }

private:
    QHash<QString, QString> values_;
    bool readsFail_ = false;
};

}  // namespace storage
