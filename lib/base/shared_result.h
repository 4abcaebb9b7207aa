#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/event_loop.h"

namespace base {

/// A result that several coroutines may await. The first complete() wins; later ones are ignored.
/// Waiters resume on a later turn of the event loop, never inside complete(). Keep it in a
/// shared_ptr while awaiting it, so that it outlives its producer.
template <typename T>
class SharedResult {
public:
    bool isDone() const { return value_.has_value(); }

    void complete(T value) {
        if (value_) return;
        value_ = std::move(value);
        for (std::coroutine_handle<> waiter : std::exchange(waiters_, {}))
            base::postToLoop([waiter] { waiter.resume(); });
    }

    auto operator co_await() {
        struct Awaiter {
            SharedResult& result;
            bool await_ready() const noexcept { return result.value_.has_value(); }
            void await_suspend(std::coroutine_handle<> handle) { result.waiters_.push_back(handle); }
            T await_resume() const { return *result.value_; }
        };
        return Awaiter{*this};
    }

private:
    std::optional<T> value_;
    std::vector<std::coroutine_handle<>> waiters_;
};

}  // namespace base
