#pragma once

#include <QString>
#include <cstdint>
#include <limits>
#include <optional>

namespace core {

/// Metrics of one map: its square walkable grid and its dungeon level gate.
struct MapMetrics {
    QString mapId;
    int gridCells = 0;         // cells per side of the walkable grid
    int cellCm = 0;            // cell size in centimetres
    int halfExtentCm = 0;      // half of the world's side: gridCells * cellCm / 2
    int readOnlyMaxLevel = 0;  // characters of level 1..this value only watch; below 1: no gate

    /// True when a character of `level` may enter but only watches.
    bool isReadOnlyFor(int level) const {
        return readOnlyMaxLevel >= 1 && level >= 1 && level <= readOnlyMaxLevel;
    }
    bool operator==(const MapMetrics&) const = default;
};

/// The row of the map table; the main map "virnak_2km" for any other id.
MapMetrics mapMetricsFor(const QString& mapId);

/// The combat and movement tuning of the own character and the map the world shows: process-wide
/// values with built-in starting values, overwritten by the zone server's welcome.
class WorldMetrics {
public:
    /// The process's values.
    static WorldMetrics& instance();

    MapMetrics activeMap = mapMetricsFor(QStringLiteral("virnak_2km"));

    // Attack timing (ticks of 1/30 s, percentages).
    int baseAttackCooldownTicks = 30;
    int minAttackCooldownTicks = 10;
    int maxAttackSpeedPct = 300;
    int baseAttackSpeedPct = 70;
    int aspdPotionBonusPct = 15;

    // Movement and combat.
    int walkSpeedCmPerSec = 120;
    int runSpeedCmPerSec = 156;
    int attackRangeCm = 80;
    int maxHpBase = 200;
    int maxHpPerLevel = 100;
    int attackBase = 50;
    int attackPerLevel = 20;

    void setActiveMap(const QString& mapId) { activeMap = mapMetricsFor(mapId); }
    int worldHalfExtentCm() const { return activeMap.halfExtentCm; }

    /// The attack cooldown in ticks for an attack-speed bonus in percent, a level-up bonus in
    /// tenths of a percent (at most 500 counts) and the potion and party-haste effects.
    int effectiveAttackCooldownTicks(int bonusPct, int lvupDeci, bool potionActive,
                                     bool partyHasteActive = false) const;
};

/// The experience curve: each step from level k to k + 1 costs xpStepBase * k up to
/// xpCurveBreakLevel, and xpPostBreakPct percent of that beyond it.
struct XpCurve {
    static constexpr int kMaxLevel = 999;
    static constexpr std::int64_t kMaxXp = 4611686018427387903;  // 2^62 - 1

    /// The process's curve.
    static XpCurve& instance();

    std::int64_t xpStepBase = 2000;
    std::int64_t xpCurveBreakLevel = 120;
    std::int64_t xpPostBreakPct = 300;

    /// Total experience at which `level` begins (0 for level 1 and below).
    std::int64_t minXpForLv(std::int64_t level) const;
    /// The level 1..999 reached with `xp`.
    int lvFromXp(std::int64_t xp) const;
    /// Progress through `level` in percent, 0..100.
    int xpProgressPct(std::int64_t xp, int level) const;
};

// The curve of the process.
std::int64_t minXpForLv(std::int64_t level);
int lvFromXp(std::int64_t xp);
int xpProgressPct(std::int64_t xp, int level);

/// What one level-up point gives per stat, and how many points one stat can hold.
struct StatChoiceValues {
    /// The process's values.
    static StatChoiceValues& instance();

    int atkDeciPctPerPoint = 1;
    int hpDeciPctPerPoint = 4;
    int evaDeciPctPerPoint = 2;
    int defPerPoint = 1;
    int aspdDeciPerPoint = 5;
    int critDeciPctPerPoint = 2;
    int mspdDeciPctPerPoint = 8;
    int mpDeciPerPoint = 10;
    int maxPointsPerStat = 100;

    /// The label of a stat key ("atk", "hp", "eva", "def", "aspd", "crit", "mspd", "mp"), e.g.
    /// "+0.4%"; empty for an unknown key.
    QString labelFor(const QString& statKey) const;
    bool operator==(const StatChoiceValues&) const = default;
};

/// The server's stat-choice values; an absent value, or one of 0 or less, keeps the stored one.
struct ServerStatChoice {
    std::optional<int> atkDeciPctPerPoint, hpDeciPctPerPoint, evaDeciPctPerPoint, defPerPoint,
        aspdDeciPerPoint, critDeciPctPerPoint, mspdDeciPctPerPoint, mpDeciPerPoint, maxPointsPerStat;
};
void setServerLvUpStatChoice(StatChoiceValues& values, const ServerStatChoice& server);
/// The same on the process's values.
void setServerLvUpStatChoice(const ServerStatChoice& server);

/// Tenths as a number with one decimal: 25 -> "2.5", 10 -> "1.0", -15 -> "-1.5".
QString deciPctLabel(int tenths);
/// Tenths as a whole number, truncated toward zero: 25 -> "2", -15 -> "-1".
QString mpAbsLabel(int tenths);

/// Height bounds of a bottom sheet (width is not bounded).
struct SheetHeightConstraints {
    double minHeight = 0;
    double maxHeight = std::numeric_limits<double>::infinity();
    bool operator==(const SheetHeightConstraints&) const = default;
};
/// At most `factor` of the screen's height.
SheetHeightConstraints sheetMaxHeightConstraints(double screenHeight, double factor = 0.4);
/// Exactly half of the screen's height.
SheetHeightConstraints sheetFixedHeightConstraints(double screenHeight);

}  // namespace core
