/*
 * Undoes a registration at most once, on cancel(), assignment or destruction.
 */
#include "base/subscription.h"

#include <utility>

namespace base {

Subscription::Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}

// A moved-from std::function may still hold its target, so the exchange empties it explicitly.
Subscription::Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        cancel();
        cancel_ = std::exchange(other.cancel_, {});
    }
    return *this;
}

Subscription::~Subscription() { cancel(); }

void Subscription::cancel() {
    // Emptied before the call, so a re-entrant cancel() does nothing.
    if (auto fn = std::exchange(cancel_, {})) fn();
}

}  // namespace base
