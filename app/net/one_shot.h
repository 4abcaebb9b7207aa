#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

#include "base/event_loop.h"

namespace zone {

/// A result that one coroutine awaits and a callback completes once. The waiter resumes on a later
/// turn of the event loop, never inside the callback that completed it (a socket handler, a timer).
template <typename T>
class OneShot {
public:
    bool isDone() const { return state_->value.has_value(); }

    /// Stores the value; later calls are ignored.
    void complete(T value) {
        if (state_->value) return;
        state_->value = std::move(value);
        if (auto waiter = std::exchange(state_->waiter, {})) base::postToLoop([waiter] { waiter.resume(); });
    }

    auto operator co_await() const {
        struct Awaiter {
            std::shared_ptr<State> state;
            bool await_ready() const { return state->value.has_value(); }
            void await_suspend(std::coroutine_handle<> handle) { state->waiter = handle; }
            T await_resume() { return *state->value; }
        };
        return Awaiter{state_};
    }

private:
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace zone
