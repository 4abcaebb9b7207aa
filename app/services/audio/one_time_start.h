#pragma once

#include <coroutine>
#include <vector>

namespace game_audio {

/// A start that many may await: every waiter resumes once complete() is called, and those that come
/// later do not wait at all.
class OneTimeStart {
public:
    bool started = false;

    bool done() const { return done_; }

    /// Resumes every waiter, in the order they began waiting.
    void complete() {
        done_ = true;
        auto waiters = std::move(waiters_);
        waiters_.clear();
        for (auto handle : waiters) handle.resume();
    }

    auto wait() {
        struct Awaiter {
            OneTimeStart& start;
            bool await_ready() const noexcept { return start.done_; }
            void await_suspend(std::coroutine_handle<> handle) { start.waiters_.push_back(handle); }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }

private:
    bool done_ = false;
    std::vector<std::coroutine_handle<>> waiters_;
};

}  // namespace game_audio
