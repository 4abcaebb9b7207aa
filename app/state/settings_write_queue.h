#pragma once

#include <QString>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace state {

/// Keeps the writes of one stored setting in the order they were asked for. Two unary calls in
/// flight at once may reach the server in either order, so a write of a slot starts only when the
/// previous write of that slot has been answered; of the writes waiting meanwhile only the latest
/// runs (the later value wins), the older ones end without writing.
/// Shared by every repository of the run: account-wide settings are written by all of them.
class SettingsWriteQueue : public std::enable_shared_from_this<SettingsWriteQueue> {
public:
    static std::shared_ptr<SettingsWriteQueue> create();

    /// Runs `write` for `slot` in turn, or drops it when a later write of the slot arrives first.
    QCoro::Task<> submit(QString slot, std::function<QCoro::Task<>()> write);

private:
    SettingsWriteQueue() = default;

    struct Slot {
        std::uint64_t lastTicket = 0;
        bool busy = false;
        std::vector<std::coroutine_handle<>> waiters;
    };
    class Turn;

    std::map<QString, Slot> slots_;
};

}  // namespace state
