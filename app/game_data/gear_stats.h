#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace catalogs {

/// The summed bonuses of the auxiliary items worn, in the units of `AuxGearBonus`.
struct AuxGearTotals {
    int atkPct = 0;
    int critPct = 0;
    int def = 0;
    int movePct = 0;
    int evaPct = 0;
    int hpPct = 0;

    bool operator==(const AuxGearTotals&) const = default;
};

/// The character's stats as the gear sheet shows them.
struct GearEffectiveStats {
    std::int64_t atk = 0;
    int setDef = 0;
    double def = 0;  // steps of 10 defense points
    double critPct = 0;
    double atkSpeed = 0;
    std::int64_t moveSpeed = 0;  // unit of the walk speed
    double evaPct = 0;
    std::int64_t maxHp = 0;

    bool operator==(const GearEffectiveStats&) const = default;
};

/// What of the inventory the stats depend on: the full set worn (none unless all three set slots hold
/// one set), the sets' enhancement levels and the five auxiliary slots (none when empty).
struct WornGear {
    std::optional<QString> fullSetId;
    QHash<QString, int> setEnhanceLevels;
    std::optional<QString> cloak;
    std::optional<QString> gloves;
    std::optional<QString> legs;
    std::optional<QString> helmet;
    std::optional<QString> boots;
};

/// Stat bonuses bought with level-up points (all 0 without a points event): attack, max HP and move speed
/// per mille; evasion and crit in tenths of a percent; defense in defense points; attack speed in tenths
/// of a point.
struct LvUpBonus {
    int atk = 0;
    int maxHp = 0;
    int eva = 0;
    int def = 0;
    int atkSpeed = 0;
    int moveSpeed = 0;
    int crit = 0;
};

/// The process-wide tuning values, as they stand at the call.
struct GearTuning {
    int baseAtk;
    int atkPerLevel;
    int baseMaxHp;
    int maxHpPerLevel;
    int baseAtkSpeed;
    int atkSpeedCap;
    int walkSpeed;
};

/// The bonus texts of an item tile ("ATK +10%"); a base attack of 0 shows attack as a percentage.
QStringList gearEffectLines(QStringView itemId, int baseAttack);

/// Sums the auxiliary bonuses of the given items; absent, set and unknown ids add nothing.
AuxGearTotals auxGearTotals(const std::optional<QString>& a, const std::optional<QString>& b,
                            const std::optional<QString>& c, const std::optional<QString>& d = std::nullopt,
                            const std::optional<QString>& e = std::nullopt);

/// The effective stats at `level` (at least 1).
GearEffectiveStats gearEffectiveStats(const WornGear& gear, int level, const LvUpBonus& points,
                                      const GearTuning& tuning);

}  // namespace catalogs
