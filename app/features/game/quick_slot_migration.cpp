/*
 * Parses the stored text through hud::QuickSlots, then goes once through four potions and puts
 * each one that no slot holds into the next empty slot.
 */
#include "features/game/quick_slot_migration.h"

#include <algorithm>
#include <array>

namespace game {

namespace {
const QString kOldDefaultOrder = QStringLiteral("potion_hp,potion_run,potion_atkspeed,potion_crit,");
}  // namespace

QuickSlotRestore migrateQuickSlots(const QString& stored) {
    // Only this exact text is replaced as a whole; the same potions in another order keep their
    // slots.
    if (stored == kOldDefaultOrder) return {hud::QuickSlots::defaults(), true};
    hud::QuickSlots parsed;
    parsed.fromCsv(stored);
    hud::QuickSlotList list = parsed.value();
    const std::array<QString, 4> order{QStringLiteral("potion_hp"), QStringLiteral("potion_atkspeed"),
                                       QStringLiteral("potion_crit"), QStringLiteral("potion_run")};
    bool filled = false;
    std::size_t next = 0;  // the first slot that may still be empty
    for (const QString& potion : order) {
        if (std::find(list.begin(), list.end(), potion) != list.end()) continue;
        while (next < list.size() && !list[next].isEmpty()) ++next;
        // Occupied slots are never overwritten, so once the list is full the remaining potions are
        // left out.
        if (next >= list.size()) break;
        list[next] = potion;
        filled = true;
    }
    return {list, filled};
}

}  // namespace game
