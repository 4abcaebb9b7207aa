#pragma once

#include <QCoro/QCoroTask>
#include <optional>
#include <utility>

namespace testing_support {

/// Runs `task` to its end in a nested event loop and returns its value (QCoro::waitFor needs a
/// default-constructible value; results of the identity client are not).
template <typename T>
T runTask(QCoro::Task<T> task) {
    std::optional<T> result;
    QCoro::waitFor([&]() -> QCoro::Task<> { result.emplace(co_await std::move(task)); }());
    return std::move(*result);
}

inline void runTask(QCoro::Task<> task) {
    QCoro::waitFor(std::move(task));
}

}  // namespace testing_support
