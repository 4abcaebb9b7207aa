// A character's progression as the zone server reports it: the level, the experience and the moment
// each level was reached, kept in the character's "character_progression" object, which the character
// list and the leaderboards read.
#include <algorithm>

#include "game_server/peer_state.h"

namespace game_server_peer {

namespace {

using base::json::Json;

FunctionReply zoneProgress(PeerState& state, const Json& payload, std::int64_t nowMs) {
    const std::string userId = base::json::readString(payload, "user_id").value_or("");
    const std::string characterId = base::json::readString(payload, "character_id").value_or("");
    const auto level = base::json::readInt(payload, "lv");
    const auto totalXp = base::json::readInt(payload, "total_xp");
    if (!level || *level < 1 || !totalXp) return refuse(kInvalidArgument, "lv and total_xp required");
    const auto& characters = state.characters(userId);
    if (std::none_of(characters.begin(), characters.end(),
                     [&](const PeerCharacter& c) { return c.id == characterId; }))
        return refuse(kNotFound, "character_not_found");

    // The moments already recorded stay; every level above the last one known was reached now.
    Json reached = Json::object();
    std::int64_t known = 1;
    if (const PeerObject* old = state.object({"character_progression", characterId, userId})) {
        if (const auto value = base::json::parse(old->object.value); value && value->is_object()) {
            if (const Json* before = base::json::readObject(*value, "reached_at")) reached = *before;
            known = base::json::readInt(*value, "lv").value_or(1);
        }
    }
    for (std::int64_t l = known + 1; l <= *level; ++l) reached[std::to_string(l)] = nowMs;
    const Json value{{"lv", *level}, {"total_xp", *totalXp}, {"reached_at", std::move(reached)}};
    // Owner-readable; only the server writes it.
    state.putObject(StoredObject{"character_progression", characterId, userId, base::json::dump(value), 1, 0});
    return ok(Json{{"ok", true}});
}

}  // namespace

std::optional<FunctionReply> runServiceFunction(PeerState& state, const std::string& id, const std::string& payload,
                                                std::int64_t nowMs) {
    if (id != "zone_progress") return std::nullopt;
    const auto parsed = base::json::parse(payload.empty() ? std::string_view("{}") : std::string_view(payload));
    if (!parsed || !parsed->is_object()) return refuse(kInvalidArgument, "payload must be a JSON object");
    return zoneProgress(state, *parsed, nowMs);
}

}  // namespace game_server_peer
