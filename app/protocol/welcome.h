#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace zone {

/// The tuning values of a WELCOME line, each absent when its token is missing or not an integer.
struct ZoneTuning {
    std::optional<int> separationPx;       // token 3
    std::optional<int> bubbleLifeSec;      // 4
    std::optional<int> xpCurveBase;        // 5
    std::optional<int> curveKneeLevel;     // 7
    std::optional<int> pastKneePct;        // 8
    std::optional<int> atkPerPoint;        // 9
    std::optional<int> hpPerPoint;         // 10
    std::optional<int> evaPerPoint;        // 11
    std::optional<int> defPerPoint;        // 12
    std::optional<int> aspdPerPoint;       // 13
    std::optional<int> mspdPerPoint;       // 14
    std::optional<int> maxPointsPerStat;   // 15
    std::optional<int> aspdPotionBonus;    // 16
    std::optional<int> mpPerPoint;         // 17
    std::optional<int> critPerPoint;       // 18
    std::optional<int> baseAttackSpeed;    // 19
    std::optional<int> attackSpeedCap;     // 20
    std::optional<int> cooldownNumerator;  // 21
    std::optional<int> attackRangeCm;      // 22
    std::optional<int> walkSpeed;          // 23
    std::optional<int> runSpeed;           // 24
    std::optional<int> maxHpBase;          // 25
    std::optional<int> maxHpPerLevel;      // 26
    std::optional<int> attackBase;         // 27
    std::optional<int> attackPerLevel;     // 28
    bool operator==(const ZoneTuning&) const = default;
};

/// What the client reads of a WELCOME line.
struct Welcome {
    std::optional<std::int64_t> sid;  // token 1
    ZoneTuning tuning;
    std::optional<QString> assignedMapId;   // token 6, absent when missing or empty
    std::optional<bool> autoCombatDefault;  // token 32: 0 off, any other integer on
    bool operator==(const Welcome&) const = default;
};

/// Reads a WELCOME line leniently: nothing in it is ever an error.
Welcome decodeWelcome(const QStringList& t);

}  // namespace zone
