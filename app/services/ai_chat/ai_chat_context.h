#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace companion {

/// The player's state at one moment, sent with every typed question to the AI guide.
struct AiChatContext {
    QString characterName;
    std::optional<QString> callName;
    std::optional<int> level;
    int hp = 0;
    int maxHp = 0;
    int xpPct = 0;
    std::optional<QString> location;
    std::optional<QString> fullSetId;
    int hpPotions = 0;
    int runPotions = 0;
    int atkSpeedPotions = 0;
    int critPotions = 0;
    std::optional<QString> gearSummary;
    std::optional<QString> goal;
    std::optional<QString> goalNote;
    std::optional<QString> lastHuntZone;

    /// The Korean context block: one line of parts joined by " · ", then the hunting advice, the goal
    /// and the last hunting place on lines of their own.
    QString toPromptBlock() const;

    bool operator==(const AiChatContext&) const = default;
};

/// The owned gear, in inventory order (id and count; counts of 0 or less are left out): the first eight
/// as Korean name "×" count joined by ", ", and " 외 N종" for the rest; none without gear.
std::optional<QString> gearSummaryOf(const QList<QPair<QString, int>>& items);

/// The Korean name of a set piece, else the id itself.
QString gearKoName(const QString& itemId);

}  // namespace companion
