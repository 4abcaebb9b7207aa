#pragma once

#include <cstdint>
#include <functional>

#include "base/clock.h"

namespace game {

/// A restartable one-shot timer: a burst of item drops asks for the inventory once, `window` after
/// the last drop of the burst.
class InventoryResyncDebouncer {
public:
    InventoryResyncDebouncer(base::Scheduler& scheduler, std::int64_t windowMs, std::function<void()> onFire);
    ~InventoryResyncDebouncer() { dispose(); }
    InventoryResyncDebouncer(const InventoryResyncDebouncer&) = delete;
    InventoryResyncDebouncer& operator=(const InventoryResyncDebouncer&) = delete;

    /// Cancels a pending timer and starts a new one of `window`.
    void onDrop();
    /// Cancels the pending timer.
    void dispose() { timer_.cancel(); }

    std::int64_t window() const { return windowMs_; }
    bool pending() const { return timer_.isActive(); }

private:
    base::Scheduler& scheduler_;
    std::int64_t windowMs_;
    std::function<void()> onFire_;
    base::ScopedTimer timer_;
};

}  // namespace game
