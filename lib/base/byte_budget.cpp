/*
 * Counts bytes held against a capacity and queues coroutines that must wait for room. reserve()
 * first tries tryTakeNow() and, if refused, suspends through enqueue(); a Grant gives its bytes
 * back through release(), which admits waiters. Grants share ownership of the State, so they may
 * outlive the ByteBudget. Nothing is locked, so all of it must stay on one thread.
 */
#include "base/byte_budget.h"

#include <algorithm>
#include <utility>

#include "base/event_loop.h"

namespace base {

struct ByteBudget::State {
    struct Waiter {
        std::int64_t bytes;
        std::coroutine_handle<> handle;
    };
    std::int64_t capacity;
    std::int64_t held = 0;
    std::int64_t peak = 0;
    std::deque<Waiter> waiters;

    // With a capacity of 100 and 60 held, 40 more fit and 41 do not; 150 fit only when nothing is
    // held.
    bool fits(std::int64_t bytes) const { return held == 0 || held + bytes <= capacity; }
    void take(std::int64_t bytes) {
        held += bytes;
        peak = std::max(peak, held);
    }
};

ByteBudget::ByteBudget(std::int64_t capacityBytes) : state_(std::make_shared<State>()) {
    state_->capacity = capacityBytes;
}

ByteBudget::~ByteBudget() = default;

bool ByteBudget::tryTakeNow(State& state, std::int64_t bytes) {
    // Someone waiting goes first, even when these bytes would fit beside what is held.
    if (!state.waiters.empty() || !state.fits(bytes)) return false;
    state.take(bytes);
    return true;
}

void ByteBudget::enqueue(State& state, std::int64_t bytes, std::coroutine_handle<> handle) {
    state.waiters.push_back({bytes, handle});
}

void ByteBudget::release(State& state, std::int64_t bytes) {
    state.held -= bytes;
    // Stops at the first waiter that does not fit, even if a later one would, which keeps the
    // order of arrival.
    while (!state.waiters.empty() && state.fits(state.waiters.front().bytes)) {
        const State::Waiter next = state.waiters.front();
        state.waiters.pop_front();
        // Taken now, so that a reservation made before the waiter resumes cannot pass it.
        state.take(next.bytes);
        postToLoop([handle = next.handle] { handle.resume(); });
    }
}

std::int64_t ByteBudget::capacity() const {
    return state_->capacity;
}
std::int64_t ByteBudget::held() const {
    return state_->held;
}
std::int64_t ByteBudget::peakHeld() const {
    return state_->peak;
}
std::size_t ByteBudget::waiting() const {
    return state_->waiters.size();
}

// The source is left with no state and 0 bytes, so its destructor releases nothing.
ByteBudget::Grant::Grant(Grant&& other) noexcept
    : state_(std::move(other.state_)), bytes_(std::exchange(other.bytes_, 0)) {}

ByteBudget::Grant& ByteBudget::Grant::operator=(Grant&& other) noexcept {
    if (this != &other) {
        // The old reservation is returned before the new one is taken over. Without the
        // self-check, a self-move would give up its own bytes.
        reset();
        state_ = std::move(other.state_);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

ByteBudget::Grant::~Grant() {
    reset();
}

void ByteBudget::Grant::reset() {
    // A null state_ marks an empty grant, so a second reset() cannot return the same bytes twice.
    if (state_) ByteBudget::release(*state_, bytes_);
    state_.reset();
    bytes_ = 0;
}

}  // namespace base
