/*
 * Converts the tokens of single zone lines into typed records. Most decoders check the token count
 * first, so that direct indexing stays in range, then parse the required fields and return none
 * when one fails. Kick and reconnect lines yield a record in every case, with a stock reason when
 * the line is too short to carry one. No state is kept between calls.
 */
#include "protocol/zone_line_decoders.h"

#include <array>

#include "protocol/zone_tokens.h"
#include "protocol/zone_wire_words.h"

namespace zone {

using namespace tokens;

// Only the map id in token 1 is required; a missing or non-numeric coordinate becomes 0 instead of
// dropping the line.
std::optional<TeleportEvent> decodeTele(const QStringList& t) {
    if (t.size() < 2) return std::nullopt;
    return TeleportEvent{intOr(t, 2, 0), intOr(t, 3, 0), t[1]};
}

ZoneKicked decodeKicked(const QStringList& t) {
    const QString reason = joinFrom(t, 1);
    return ZoneKicked{reason.isEmpty() ? QString::fromLatin1(wire::kUnknownReason) : reason};
}

ZoneReconnect decodeReconnect(const QStringList& t) {
    if (t.size() < 3) return ZoneReconnect{QString::fromLatin1(wire::kServerRestart)};
    return ZoneReconnect{joinFrom(t, 2)};
}

std::optional<EntityAction> decodeEvent(const QStringList& t) {
    if (t.size() < 3) return std::nullopt;
    const auto entityId = int64At(t, 1);
    const auto stateByte = intAt(t, 2);
    if (!entityId || !stateByte) return std::nullopt;
    // Bits 0 to 6 are the state and bit 7 the crit flag: 131 (0x83) gives state 3 with crit set.
    // The range check has to stay before the cast to ActorState.
    const int value = *stateByte & 0x7F;
    if (value >= kActorStateCount) return std::nullopt;
    return EntityAction{*entityId, static_cast<ActorState>(value), (*stateByte & 0x80) != 0};
}

std::optional<ProgressionEvent> decodeProg(const QStringList& t) {
    if (t.size() < 6) return std::nullopt;
    std::array<int, 5> required{};
    for (qsizetype i = 1; i <= 5; ++i) {
        const auto value = intAt(t, i);
        if (!value) return std::nullopt;
        required[static_cast<std::size_t>(i - 1)] = *value;
    }
    // Token 1, in required[0], must be an integer for the line to count, but it is not carried
    // into the record. Tokens 6 to 8 are optional.
    return ProgressionEvent{required[1],    required[2],    required[3],   required[4],
                            intOr(t, 6, 0), intOr(t, 7, 0), intOr(t, 8, 0)};
}

std::optional<LvUpPointsEvent> decodeLvUpPoints(const QStringList& t) {
    if (t.size() < 9) return std::nullopt;
    // A line passes only if tokens 1 to 8 are all integers; token 1 is checked but not stored.
    for (qsizetype i = 1; i <= 8; ++i)
        if (!intAt(t, i)) return std::nullopt;
    LvUpPointsEvent e;
    // Token order: points, six bonuses, six spent values, then the MP and critical-rate pairs.
    int* const fields[] = {&e.points,    &e.atkBonus, &e.hpBonus, &e.evaBonus,  &e.defBonus, &e.aspdBonus,
                           &e.mspdBonus, &e.atkSpent, &e.hpSpent, &e.evaSpent,  &e.defSpent, &e.aspdSpent,
                           &e.mspdSpent, &e.mpBonus,  &e.mpSpent, &e.critBonus, &e.critSpent};
    // The array follows the wire order from token 2 to token 18, so a new field must go in at its
    // wire position. Tokens past the end of a shorter line read as 0.
    qsizetype token = 2;
    for (int* field : fields) *field = intOr(t, token++, 0);
    return e;
}

std::optional<ZoneChatEvent> decodeChatPacket(const QStringList& t) {
    if (t.size() < 5) return std::nullopt;
    if (t[0] != QLatin1String(wire::kChat) && t[0] != QLatin1String(wire::kDmBubble)) return std::nullopt;
    const auto sid = int64At(t, 1);
    // The line was split at spaces, so the text is rebuilt from token 4 on, with each run of
    // spaces reduced to one.
    const QString text = joinFrom(t, 4).trimmed();
    if (!sid || text.isEmpty()) return std::nullopt;
    return ZoneChatEvent{*sid, userId(t[2]), playerName(t[3]), text};
}

std::optional<ZoneWhois> decodeWhoisPacket(const QStringList& t) {
    if (t.size() < 4) return std::nullopt;
    const auto sid = int64At(t, 1);
    if (!sid) return std::nullopt;
    return ZoneWhois{*sid, userId(t[2])};
}

std::optional<SkillResEvent> decodeSkillRes(const QStringList& t) {
    if (t.size() < 4) return std::nullopt;
    const auto result = intAt(t, 2);
    if (!result) return std::nullopt;
    return SkillResEvent{t[1], *result == 1, t[3]};
}

std::optional<SkillFxEvent> decodeSkillFx(const QStringList& t) {
    if (t.size() < 5) return std::nullopt;
    const auto caster = int64At(t, 1);
    const auto x = intAt(t, 3);
    const auto y = intAt(t, 4);
    if (!caster || !x || !y || t[2].isEmpty()) return std::nullopt;
    return SkillFxEvent{*caster, t[2], *x, *y};
}

}  // namespace zone
