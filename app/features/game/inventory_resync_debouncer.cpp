/*
 * Restarts a single timer on each drop, so with a 500 ms window, drops at 0 and 300 ms lead to one
 * callback at 800 ms.
 */
#include "features/game/inventory_resync_debouncer.h"

namespace game {

InventoryResyncDebouncer::InventoryResyncDebouncer(base::Scheduler& scheduler, std::int64_t windowMs,
                                                   std::function<void()> onFire)
    : scheduler_(scheduler), windowMs_(windowMs), onFire_(std::move(onFire)) {}

void InventoryResyncDebouncer::onDrop() {
    timer_.startSingleShot(scheduler_, windowMs_, [this] {
        if (onFire_) onFire_();
    });
}

}  // namespace game
