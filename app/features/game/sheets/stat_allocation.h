#pragma once

#include <QList>
#include <QString>
#include <array>
#include <optional>

#include "game_data/world_metrics.h"
#include "protocol/zone_records.h"

namespace sheets {

/// The eight level-up stats in the order of the values sent.
enum class StatKey { atk, hp, eva, def, aspd, mspd, mp, crit };
inline constexpr int kStatCount = 8;
inline constexpr std::array<StatKey, kStatCount> kStatOrder = {StatKey::atk,  StatKey::hp,   StatKey::eva, StatKey::def,
                                                               StatKey::aspd, StatKey::mspd, StatKey::mp,  StatKey::crit};

/// "atk", "hp", "eva", "def", "aspd", "mspd", "mp" or "crit".
QString statKeyName(StatKey key);
/// What one point adds to the stat, in the configuration's units.
int perPointOf(StatKey key, const core::StatChoiceValues& values);
/// "+0.1%", "+0.4%", "+0.2%p", "+1", "+0.5", "+0.8%", "+1", "+0.2%p" with the built-in values.
QString perPointText(StatKey key, const core::StatChoiceValues& values);

/// Points already spent on a stat: the event's spent value when above 0, else its bonus divided by the
/// per-point value (truncated; 0 when that value is 0 or less); 0 without an event.
int spentOf(StatKey key, const std::optional<zone::LvUpPointsEvent>& event, const core::StatChoiceValues& values);
/// The sum of spentOf over the eight stats.
int totalSpent(const std::optional<zone::LvUpPointsEvent>& event, const core::StatChoiceValues& values);

/// The points the player puts on each stat before applying them, checked against the newest event:
/// the unspent points P, the remaining R = P - allocated, and the per-stat cap.
class StatAllocation {
public:
    int pending(StatKey key) const { return pending_[std::size_t(key)]; }
    int allocated() const;
    int points(const std::optional<zone::LvUpPointsEvent>& event) const { return event ? event->points : 0; }
    int remaining(const std::optional<zone::LvUpPointsEvent>& event) const { return points(event) - allocated(); }

    bool maxed(StatKey key, int spent, int cap) const { return spent + pending(key) >= cap; }
    bool canAdd(StatKey key, int spent, int cap, int remaining) const {
        return remaining >= 1 && !maxed(key, spent, cap);
    }
    bool canRemove(StatKey key) const { return pending(key) > 0; }

    void add(StatKey key) { ++pending_[std::size_t(key)]; }
    void remove(StatKey key) {
        if (canRemove(key)) --pending_[std::size_t(key)];
    }
    /// Fills the stat up to its cap or until no remaining point is left.
    void addMax(StatKey key, int spent, int cap, int remaining);
    void reset() { pending_.fill(0); }

    /// The eight pending values in stat order (the batch sent).
    QList<int> batch() const;

private:
    std::array<int, kStatCount> pending_{};
};

}  // namespace sheets
