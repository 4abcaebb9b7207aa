#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace companion {

/// Expected EXP percentage per hunting district for a player level, from the monster levels of each district
/// and the zone server's over-level table. Its prompt line keeps the model from computing level gaps itself.
struct HuntingAdvice {
    std::optional<int> level;
    /// District key to percentage (above 0 only), in district-table order.
    QList<QPair<QString, int>> expPctByZone;

    /// At most two district keys, highest percentage first; equal percentages keep table order.
    QStringList topZoneKeys() const;
    /// The one-line Korean summary for context blocks; empty without a level.
    QString toPromptLine() const;
    /// True when the level is known and no district gives EXP.
    bool noExpAnywhere() const { return level.has_value() && expPctByZone.isEmpty(); }

    bool operator==(const HuntingAdvice&) const = default;
};

/// One row of the over-level table: a gap of at least `minGap` levels gives `xpPct`.
struct ExpGapRow {
    int minGap;
    int xpPct;
};

/// EXP percentage for a level gap (player level minus monster level); 100 below the first row.
int expPctForGap(int gap);

HuntingAdvice computeHuntingAdvice(std::optional<int> level);

/// The Korean label of a district key: parenthesised parts and the blanks before them removed, trimmed.
QString zoneKoLabel(const QString& zoneKey);

}  // namespace companion
