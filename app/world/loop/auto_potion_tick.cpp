/*
 * Ages the potion cooldowns at every call, even behind a closed gate, then at each due check
 * passes the settings and the potions still cooling down to decideAutoPotion.
 */
#include "world/loop/auto_potion_tick.h"

namespace game {

std::optional<QString> AutoPotionTick::tick(const AutoPotionTickInput& in) {
    for (auto it = potionCooldowns_.begin(); it != potionCooldowns_.end();) {
        it.value() -= in.dt;
        it = it.value() <= 0 ? potionCooldowns_.erase(it) : std::next(it);
    }
    if (in.gateClosed) {
        timer_ = 0;
        return std::nullopt;
    }
    if (!in.hasSelf) return std::nullopt;
    // The call that uses up the timer still returns none; the check comes with the next one.
    if (timer_ > 0) {
        timer_ -= in.dt;
        return std::nullopt;
    }
    timer_ = kCheckSec;
    AutoPotionInputs potions = in.potions;
    for (auto it = potionCooldowns_.cbegin(); it != potionCooldowns_.cend(); ++it) potions.onCooldown.insert(it.key());
    return decideAutoPotion(potions);
}

}  // namespace game
