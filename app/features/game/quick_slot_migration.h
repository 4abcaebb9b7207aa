#pragma once

#include <QString>

#include "game_data/quick_slots.h"

namespace game {

/// The quick slots restored from their stored text, and whether they must be saved back at once.
struct QuickSlotRestore {
    hud::QuickSlotList list;
    bool save = false;
};

/// Restores stored quick slots: the earlier default order is rewritten to the current default, and
/// default potions missing from every slot are placed into the empty slots from the first on.
QuickSlotRestore migrateQuickSlots(const QString& stored);

}  // namespace game
