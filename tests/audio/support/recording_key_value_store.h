#pragma once

#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>
#include <memory>
#include <optional>

#include "storage/key_value_store.h"

namespace audio_test {

/// A key-value store that completes at once, counts writes and can be told to fail them.
class RecordingKeyValueStore final : public storage::KeyValueStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (!values.contains(key)) co_return std::nullopt;
        co_return values.value(key);
    }
    QCoro::Task<bool> write(QString key, QString value) override {
        writes << key;
        if (failWrites) co_return false;
        values.insert(key, value);
        co_return true;
    }
    QCoro::Task<bool> remove(QString key) override {
        values.remove(key);
        co_return true;
    }

    QHash<QString, QString> values;
    QStringList writes;
    bool failWrites = false;
};

/// Runs a task that should complete without suspending; fails the test when it does suspend.
void finishNow(QCoro::Task<> task);

template <typename T>
T finishNow(QCoro::Task<T> task) {
    // Shared, so that a task that resumes after this returns writes into live memory.
    auto result = std::make_shared<std::optional<T>>();
    auto run = [](QCoro::Task<T> inner, std::shared_ptr<std::optional<T>> out) -> QCoro::Task<> {
        *out = co_await inner;
    };
    run(std::move(task), result);
    if (!result->has_value()) ADD_FAILURE() << "the task did not complete at once";
    return result->value_or(T{});
}

}  // namespace audio_test
