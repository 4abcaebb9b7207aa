/*
 * Edits the quick slots as a whole list: each change builds a complete copy and passes it to
 * setValue, so the held value is never half updated.
 */
#include "game_data/quick_slots.h"

#include <QStringList>

namespace hud {

QuickSlotList QuickSlots::defaults() {
    return {QStringLiteral("potion_hp"), QStringLiteral("potion_atkspeed"), QStringLiteral("potion_crit"),
            QStringLiteral("potion_run"), QString()};
}

void QuickSlots::fromCsv(const QString& csv) {
    // Empty parts are kept, so "a,,b" leaves slot 1 empty and puts b in slot 2.
    const QStringList items = csv.split(u',');
    QuickSlotList entries;
    for (int i = 0; i < kCount && i < items.size(); ++i) entries[i] = items[i].trimmed();
    setValue(entries);
}

// Ids must hold no comma, since fromCsv splits there. The defaults end in a comma for their empty
// fifth slot.
QString QuickSlots::toCsv() const {
    const QuickSlotList& entries = value();
    return QStringList(entries.begin(), entries.end()).join(u',');
}

std::optional<QString> QuickSlots::slotAt(int index) const {
    // The range test comes first because operator[] does not check the index.
    if (index < 0 || index >= kCount || value()[index].isEmpty()) return std::nullopt;
    return value()[index];
}

void QuickSlots::assign(int index, const std::optional<QString>& id) {
    if (index < 0 || index >= kCount) return;
    QuickSlotList entries = value();
    entries[index] = id.value_or(QString());
    setValue(entries);
}

}  // namespace hud
