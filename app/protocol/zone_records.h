#pragma once

#include <QString>
#include <cstdint>

#include "protocol/snapshot.h"

namespace zone {

/// An actor's action from an EVENT line. entityId: 0 the own character, 2101..9999 a monster,
/// above 999999 another player (session id + 1000000).
struct EntityAction {
    std::int64_t entityId = 0;
    ActorState state = ActorState::idle;
    bool crit = false;
    bool operator==(const EntityAction&) const = default;
};

/// Experience and counters from a PROG line.
struct ProgressionEvent {
    int xpGained = 0;
    int totalXp = 0;
    int level = 0;
    int kills = 0;
    int deaths = 0;
    int streak = 0;
    int bestStreak = 0;
    bool operator==(const ProgressionEvent&) const = default;
};

/// Level-up points from an LVUPPT line: per stat the bonus bought so far and the points spent.
struct LvUpPointsEvent {
    int points = 0;
    int atkBonus = 0, hpBonus = 0, evaBonus = 0, defBonus = 0, aspdBonus = 0, mspdBonus = 0, mpBonus = 0,
        critBonus = 0;
    int atkSpent = 0, hpSpent = 0, evaSpent = 0, defSpent = 0, aspdSpent = 0, mspdSpent = 0, mpSpent = 0,
        critSpent = 0;
    bool operator==(const LvUpPointsEvent&) const = default;
};

/// A chat line over a speaker (CHAT or DMBUBBLE).
struct ZoneChatEvent {
    std::int64_t sid = 0;
    QString userId;
    QString name;
    QString text;
    const QString& message() const { return text; }
    bool operator==(const ZoneChatEvent&) const = default;
};

/// Which game-server user a session id belongs to.
struct ZoneWhois {
    std::int64_t sid = 0;
    QString userId;
    bool operator==(const ZoneWhois&) const = default;
};

/// The result of a skill use.
struct SkillResEvent {
    QString skillId;
    bool ok = false;
    QString reason;
    bool operator==(const SkillResEvent&) const = default;
};

/// A skill effect to draw at a world point.
struct SkillFxEvent {
    std::int64_t casterId = 0;
    QString skillId;
    int x = 0;
    int y = 0;
    bool operator==(const SkillFxEvent&) const = default;
};

/// The server moved the own character to another map.
struct TeleportEvent {
    int arriveX = 0;
    int arriveY = 0;
    QString mapId;
    bool operator==(const TeleportEvent&) const = default;
};

/// The server ended the session (KICKED).
struct ZoneKicked {
    QString reason;
    bool operator==(const ZoneKicked&) const = default;
};

/// The server is going down (RECONNECT).
struct ZoneReconnect {
    QString reason;
    bool operator==(const ZoneReconnect&) const = default;
};

}  // namespace zone
