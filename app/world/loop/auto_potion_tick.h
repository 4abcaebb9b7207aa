#pragma once

#include <QMap>
#include <QString>
#include <optional>

#include "game_data/auto_potion.h"

namespace game {

/// What one automatic-potion tick sees.
struct AutoPotionTickInput {
    double dt = 0;
    bool gateClosed = false;  // mode off with every switch off, a trade open, or the death latch
    bool hasSelf = false;
    AutoPotionInputs potions;  // `onCooldown` is filled by the tick itself
};

/// Drinks potions by the player's settings: one check every 0.5 s while the gate is open (the first
/// at once), and no second drink of the same potion for 1.5 s after the game accepted one.
class AutoPotionTick {
public:
    static constexpr double kCheckSec = 0.5;
    static constexpr double kLocalCooldownSec = 1.5;

    /// The potion to drink now, or none.
    std::optional<QString> tick(const AutoPotionTickInput& in);
    /// The game accepted the drink: start its local cooldown.
    void accepted(const QString& potionId) { potionCooldowns_[potionId] = kLocalCooldownSec; }

    const QMap<QString, double>& potionCooldowns() const { return potionCooldowns_; }
    double timer() const { return timer_; }

private:
    double timer_ = 0;
    QMap<QString, double> potionCooldowns_;
};

}  // namespace game
