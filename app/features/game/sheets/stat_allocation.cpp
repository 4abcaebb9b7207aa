/*
 * Works out how many points each stat has received, labels what one point gives, and holds the
 * points chosen but not yet sent. Counts come from the level-up event through spentOf, which falls
 * back on perPointOf when the event carries no count. StatKey values serve as array indexes, so
 * their order ties the names, pending_ and batch() together.
 */
#include "features/game/sheets/stat_allocation.h"

#include <algorithm>
#include <numeric>

namespace sheets {

QString statKeyName(StatKey key) {
    // The names must stay in the order of the StatKey values, since the key is used as the index
    // without a range check.
    static const char* const names[] = {"atk", "hp", "eva", "def", "aspd", "mspd", "mp", "crit"};
    return QString::fromLatin1(names[std::size_t(key)]);
}

// The unit depends on the key, so results for different keys can't be compared or added.
int perPointOf(StatKey key, const core::StatChoiceValues& values) {
    switch (key) {
    case StatKey::atk:
        return values.atkDeciPctPerPoint;
    case StatKey::hp:
        return values.hpDeciPctPerPoint;
    case StatKey::eva:
        return values.evaDeciPctPerPoint;
    case StatKey::def:
        return values.defPerPoint;
    case StatKey::aspd:
        return values.aspdDeciPerPoint;
    case StatKey::mspd:
        return values.mspdDeciPctPerPoint;
    case StatKey::mp:
        return values.mpDeciPerPoint;
    case StatKey::crit:
        return values.critDeciPctPerPoint;
    }
    return 0;
}

QString perPointText(StatKey key, const core::StatChoiceValues& values) {
    const int v = perPointOf(key, values);
    const QString plus = QStringLiteral("+");
    switch (key) {
    case StatKey::atk:
    case StatKey::hp:
    case StatKey::mspd:
        return plus + core::deciPctLabel(v) + QStringLiteral("%");
    // These two gain percentage points, hence the different suffix.
    case StatKey::eva:
    case StatKey::crit:
        return plus + core::deciPctLabel(v) + QStringLiteral("%p");
    case StatKey::def:
        return plus + QString::number(v);
    case StatKey::aspd:
        return plus + core::deciPctLabel(v);
    case StatKey::mp:
        return plus + core::mpAbsLabel(v);
    }
    return {};
}

namespace {
std::pair<int, int> bonusAndSpent(StatKey key, const zone::LvUpPointsEvent& e) {
    switch (key) {
    case StatKey::atk:
        return {e.atkBonus, e.atkSpent};
    case StatKey::hp:
        return {e.hpBonus, e.hpSpent};
    case StatKey::eva:
        return {e.evaBonus, e.evaSpent};
    case StatKey::def:
        return {e.defBonus, e.defSpent};
    case StatKey::aspd:
        return {e.aspdBonus, e.aspdSpent};
    case StatKey::mspd:
        return {e.mspdBonus, e.mspdSpent};
    case StatKey::mp:
        return {e.mpBonus, e.mpSpent};
    case StatKey::crit:
        return {e.critBonus, e.critSpent};
    }
    return {0, 0};
}
}  // namespace

int spentOf(StatKey key, const std::optional<zone::LvUpPointsEvent>& event, const core::StatChoiceValues& values) {
    if (!event) return 0;
    const auto [bonus, spent] = bonusAndSpent(key, *event);
    // A reported count wins; otherwise it is derived from the bonus, rounding down: a bonus of 25
    // at 10 per point counts as 2. The check on perPoint avoids a division by zero.
    if (spent > 0) return spent;
    const int perPoint = perPointOf(key, values);
    return perPoint > 0 ? bonus / perPoint : 0;
}

int totalSpent(const std::optional<zone::LvUpPointsEvent>& event, const core::StatChoiceValues& values) {
    int sum = 0;
    for (StatKey key : kStatOrder) sum += spentOf(key, event, values);
    return sum;
}

int StatAllocation::allocated() const { return std::accumulate(pending_.begin(), pending_.end(), 0); }

void StatAllocation::addMax(StatKey key, int spent, int cap, int remaining) {
    if (!canAdd(key, spent, cap, remaining)) return;
    // Adds whichever is smaller, the room under the cap or the points left: with cap 20, spent 5
    // and pending 3 the room is 12, so 30 remaining adds 12 and 4 remaining adds 4.
    pending_[std::size_t(key)] += std::min(cap - spent - pending(key), remaining);
}

// Zero entries are kept, so each position still identifies its stat.
QList<int> StatAllocation::batch() const { return QList<int>(pending_.begin(), pending_.end()); }

}  // namespace sheets
