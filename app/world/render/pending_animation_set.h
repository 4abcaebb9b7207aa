#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "world/render/actor_animation_set.h"

namespace game {

/// A sheet that is being loaded or has been loaded: one load shared by everyone who asked for the
/// same sheet. Awaiting it resumes once the set is there; `then` runs a callback at that point.
class PendingAnimationSet {
public:
    using Set = ActorAnimationSet::Ptr;

    /// An already finished result.
    static std::shared_ptr<PendingAnimationSet> completed(Set set);

    bool isReady() const { return ready_; }
    /// The loaded set (null before it is ready).
    const Set& result() const { return result_; }
    /// Finishes the load; waiters and callbacks run in the order they came.
    void complete(Set set);
    /// Runs `fn` with the result when it is ready (at once when it already is).
    void then(std::function<void(const Set&)> fn);

    struct Awaiter {
        PendingAnimationSet* pending;
        bool await_ready() const noexcept { return pending->ready_; }
        void await_suspend(std::coroutine_handle<> h) { pending->waiters_.push_back(h); }
        Set await_resume() const { return pending->result_; }
    };
    /// The caller keeps the pending object alive while it awaits it.
    Awaiter operator co_await() { return Awaiter{this}; }

private:
    bool ready_ = false;
    Set result_;
    std::vector<std::coroutine_handle<>> waiters_;
    std::vector<std::function<void(const Set&)>> callbacks_;
};

using PendingAnimationSetPtr = std::shared_ptr<PendingAnimationSet>;

}  // namespace game
