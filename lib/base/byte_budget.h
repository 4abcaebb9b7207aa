#pragma once

#include <coroutine>
#include <cstdint>
#include <deque>
#include <memory>

namespace base {

/// A number of bytes that work of one kind may hold at once (images being decoded, say), shared by
/// coroutines on one thread. A reservation waits until it fits beside what is held; one larger than
/// the whole budget waits until nothing is held and then goes alone, so it never waits for ever.
/// Waiters are served in the order they came, so a large one is not passed over again and again.
/// They resume on a later turn of the event loop, never inside the release that made room.
class ByteBudget {
    struct State;

public:
    explicit ByteBudget(std::int64_t capacityBytes);
    ~ByteBudget();
    ByteBudget(const ByteBudget&) = delete;
    ByteBudget& operator=(const ByteBudget&) = delete;

    /// Bytes held by a reservation; they return to the budget when it is destroyed or reset.
    class Grant {
    public:
        Grant() = default;
        Grant(Grant&& other) noexcept;
        Grant& operator=(Grant&& other) noexcept;
        ~Grant();
        void reset();
        std::int64_t bytes() const { return bytes_; }

    private:
        friend class ByteBudget;
        Grant(std::shared_ptr<State> state, std::int64_t bytes) : state_(std::move(state)), bytes_(bytes) {}
        std::shared_ptr<State> state_;
        std::int64_t bytes_ = 0;
    };

    /// Awaits room for `bytes` (negative counts as none) and holds them until the grant goes.
    auto reserve(std::int64_t bytes) {
        struct Awaiter {
            std::shared_ptr<State> state;
            std::int64_t bytes;
            bool await_ready() { return tryTakeNow(*state, bytes); }
            void await_suspend(std::coroutine_handle<> handle) { enqueue(*state, bytes, handle); }
            Grant await_resume() { return Grant(state, bytes); }
        };
        return Awaiter{state_, bytes < 0 ? 0 : bytes};
    }

    std::int64_t capacity() const;
    /// Bytes held by the grants given so far (including those whose waiters have not resumed yet).
    std::int64_t held() const;
    /// The most bytes held at once since the budget was made.
    std::int64_t peakHeld() const;
    /// Reservations waiting for room.
    std::size_t waiting() const;

private:
    static bool tryTakeNow(State& state, std::int64_t bytes);
    static void enqueue(State& state, std::int64_t bytes, std::coroutine_handle<> handle);
    static void release(State& state, std::int64_t bytes);

    std::shared_ptr<State> state_;
};

}  // namespace base
