#include "state/settings_write_queue.h"

#include "base/event_loop.h"

namespace state {

// Suspends until the slot's write in flight has been answered.
class SettingsWriteQueue::Turn {
public:
    explicit Turn(Slot& slot) : slot_(slot) {}
    bool await_ready() const noexcept { return !slot_.busy; }
    void await_suspend(std::coroutine_handle<> handle) { slot_.waiters.push_back(handle); }
    void await_resume() const noexcept {}

private:
    Slot& slot_;
};

std::shared_ptr<SettingsWriteQueue> SettingsWriteQueue::create() {
    return std::shared_ptr<SettingsWriteQueue>(new SettingsWriteQueue());
}

QCoro::Task<> SettingsWriteQueue::submit(QString slotName, std::function<QCoro::Task<>()> write) {
    const auto self = shared_from_this();  // the queue outlives every waiting write
    Slot& slot = self->slots_[slotName];   // map nodes never move
    const std::uint64_t ticket = ++slot.lastTicket;
    while (slot.busy) co_await Turn(slot);
    if (ticket != slot.lastTicket) co_return;  // a later value is waiting to be written
    slot.busy = true;
    co_await write();
    slot.busy = false;
    // The waiters resume on a later turn of the loop, so none runs inside this one's caller.
    for (const std::coroutine_handle<> waiter : std::exchange(slot.waiters, {})) {
        base::postToLoop([waiter] { waiter.resume(); });
    }
}

}  // namespace state
