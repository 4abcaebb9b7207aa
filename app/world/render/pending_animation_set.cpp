/*
 * Hands one loaded sheet to those who asked for it: stored callbacks first, then suspended
 * coroutines, while a later `then` runs at once.
 */
#include "world/render/pending_animation_set.h"

namespace game {

std::shared_ptr<PendingAnimationSet> PendingAnimationSet::completed(Set set) {
    auto pending = std::make_shared<PendingAnimationSet>();
    pending->complete(std::move(set));
    return pending;
}

void PendingAnimationSet::complete(Set set) {
    if (ready_) return;
    ready_ = true;
    result_ = std::move(set);
    // Both lists move to locals, so the loops do not walk members while callbacks and resumed
    // coroutines run.
    auto callbacks = std::move(callbacks_);
    auto waiters = std::move(waiters_);
    for (auto& fn : callbacks) fn(result_);
    for (auto h : waiters) h.resume();
}

void PendingAnimationSet::then(std::function<void(const Set&)> fn) {
    if (ready_) {
        fn(result_);
        return;
    }
    callbacks_.push_back(std::move(fn));
}

}  // namespace game
