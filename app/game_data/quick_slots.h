#pragma once

#include <QString>
#include <array>
#include <optional>

#include "base/value_notifier.h"

namespace hud {

/// The five potion quick slots; an empty text is an empty slot.
using QuickSlotList = std::array<QString, 5>;

/// The potion quick slots held by the game object: a notifier whose value is replaced on every
/// change. Ids are not checked against the potion table (an unknown id shows as an empty slot).
class QuickSlots : public base::ValueNotifier<QuickSlotList> {
public:
    static constexpr int kCount = 5;

    /// "potion_hp", "potion_atkspeed", "potion_crit", "potion_run" and an empty slot.
    static QuickSlotList defaults();

    QuickSlots() : base::ValueNotifier<QuickSlotList>(defaults()) {}

    /// The stored form: the first five items of a comma-separated text, trimmed; missing or blank
    /// items give empty slots, items after the fifth are ignored.
    void fromCsv(const QString& csv);
    /// The five entries joined by ",", an empty slot written as nothing.
    QString toCsv() const;

    /// The id in slot `index`, or none when it is empty or `index` is outside 0..4.
    std::optional<QString> slotAt(int index) const;
    /// Replaces one entry; an index outside 0..4 changes nothing.
    void assign(int index, const std::optional<QString>& id);
};

}  // namespace hud
