#pragma once

#include <QDateTime>
#include <QPointF>
#include <QString>
#include <cstdint>

#include "protocol/id_map.h"

namespace zone {

/// State of an actor; the wire value is the index. 7 is invalid on the wire.
enum class ActorState : std::uint8_t { idle, walk, attack, hit, death, respawn, run };
inline constexpr int kActorStateCount = 7;

/// State of a town character; the wire value is the index. 5 to 7 are invalid on the wire.
enum class NpcState : std::uint8_t { idle, look, talk, walk, wave };
inline constexpr int kNpcStateCount = 5;

/// One actor of a snapshot: the own character, a monster or another player. Positions in world cm,
/// velocities in cm/s, timers in server ticks (30 per second). Fields a kind does not carry keep
/// their defaults.
struct EntityState {
    QPointF position;
    QPointF velocity;
    ActorState state = ActorState::idle;
    int archetype = 0;
    int hp = 0;
    int maxHp = 0;
    int mp = 0;
    int maxMp = 0;
    bool autopilot = false;
    bool running = false;
    int runPotionTicks = 0;
    int aspdPotionTicks = 0;
    int critPotionTicks = 0;
    int atkBuffTicks = 0;
    int critBuffTicks = 0;
    int defBuffTicks = 0;
    int healCooldownTicks = 0;
    int hasteBuffTicks = 0;
    int level = 0;
    bool boss = false;
    int targetMobId = 0;
    int shieldTicks = 0;
    int appearance = 0;
    QString name;
    int facing = 4;

    // Provided rather than implicit: a snapshot builds hundreds of records, and the implicit one
    // clears the whole record with a block store before setting the defaults, which costs more than
    // the member by member stores of this one. Nothing is cleared first, so every member needs its
    // default above.
    EntityState() noexcept {}

    /// A copy at another position, every other field unchanged (for dead reckoning).
    EntityState copyWithPosition(QPointF newPosition) const {
        EntityState copy = *this;
        copy.position = newPosition;
        return copy;
    }
    bool operator==(const EntityState&) const = default;
};

/// One town character of a snapshot.
struct NpcSnap {
    QPointF position;
    QPointF velocity;
    NpcState state = NpcState::idle;
    int facing = 0;  // 0 to 7
    int kind = 0;    // catalog id
    bool operator==(const NpcSnap&) const = default;
};

/// The world near the own character at one server tick.
struct Snapshot {
    std::uint32_t tick = 0;
    QDateTime receivedAt;
    EntityState self;
    IdMap<std::uint16_t, EntityState> mobs;
    IdMap<std::uint64_t, EntityState> players;  // keyed by session id
    IdMap<std::uint16_t, NpcSnap> npcs;
    bool operator==(const Snapshot&) const = default;
};

}  // namespace zone
