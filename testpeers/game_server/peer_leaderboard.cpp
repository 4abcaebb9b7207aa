// The leaderboards, ranked from the peer's own characters and their stored progression.
#include "game_server/peer_leaderboard.h"

#include <algorithm>
#include <vector>

#include "game_server/peer_state.h"

namespace game_server_peer {

namespace {

using base::json::Json;


// Points at the character inside PeerState rather than copying it, so a row is usable only while
// the state's character lists stay unchanged; here rows live within one call on a const state.
struct Ranked {
    const PeerCharacter* character = nullptr;
    std::int64_t value = 0;
};

/// The character's stored progression, or none.
std::optional<Json> progressionOf(const PeerState& state, const std::string& userId, const PeerCharacter& c) {
    // The same collection, character id and user id that zoneProgress stores under; the two must
    // change together or every character falls back to level 1.
    const PeerObject* object = state.object({"character_progression", c.id, userId});
    if (object == nullptr) return std::nullopt;
    auto value = base::json::parse(object->object.value);
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

// Level 1 stands in for a missing or unreadable object as well as for one without "lv", so such
// characters still appear in the level ranking.
std::int64_t levelOf(const std::optional<Json>& progression) {
    if (!progression) return 1;
    if (const auto lv = base::json::readNumber(*progression, "lv")) return std::int64_t(*lv);
    return 1;
}

std::optional<std::int64_t> reachedAt(const std::optional<Json>& progression, std::int64_t level) {
    if (!progression) return std::nullopt;
    const Json* reached = base::json::readObject(*progression, "reached_at");
    if (reached == nullptr) return std::nullopt;
    // Keys are level numbers as text. zoneProgress writes them from the level after the last known
    // one, which starts at 1: a first report of level 3 records "2" and "3" but no "1".
    return base::json::readInt(*reached, std::to_string(level));
}

/// The payload's "limit" within 1 and the cap; `fallback` when absent.
std::optional<std::int64_t> limitOf(const Json& payload, std::int64_t fallback) {
    const Json* member = base::json::member(payload, "limit");
    if (member == nullptr) return fallback;
    const auto limit = base::json::asInt(*member);
    if (!limit) return std::nullopt;
    // A limit of 0 becomes 1 and 5000 becomes 1000. Only a member that is not an integer gives
    // none, which callers turn into a refusal.
    return std::clamp<std::int64_t>(*limit, 1, kLeaderboardMaxLimit);
}

/// Ties keep the older character first, then the name, so the order is stable between calls.
void rank(std::vector<Ranked>& rows, bool descending) {
    // The values are compared strictly after an inequality test, because std::sort requires that
    // equal rows never count as smaller than each other.
    std::sort(rows.begin(), rows.end(), [descending](const Ranked& a, const Ranked& b) {
        if (a.value != b.value) return descending ? a.value > b.value : a.value < b.value;
        if (a.character->createdAt != b.character->createdAt) return a.character->createdAt < b.character->createdAt;
        return a.character->name < b.character->name;
    });
}

// Expects rows already ranked. The rank is the position plus one, so ties get different ranks:
// values 9, 9, 7 become ranks 1, 2, 3.
FunctionReply reply(const std::vector<Ranked>& rows, std::int64_t limit, const char* valueKey) {
    Json records = Json::array();
    for (std::size_t i = 0; i < rows.size() && std::int64_t(i) < limit; ++i) {
        records.push_back(Json{{"rank", std::int64_t(i) + 1}, {"name", rows[i].character->name},
                               {valueKey, rows[i].value}});
    }
    return {0, {}, base::json::dump(Json{{"records", std::move(records)}})};
}

FunctionReply topLevel(const PeerState& state, const Json& payload) {
    const auto limit = limitOf(payload, 100);
    if (!limit) return {kInvalidArgument, "limit must be an integer", {}};
    std::vector<Ranked> rows;
    for (const auto& [userId, characters] : state.allCharacters())
        for (const PeerCharacter& c : characters) rows.push_back({&c, levelOf(progressionOf(state, userId, c))});
    rank(rows, true);
    return reply(rows, *limit, "lv");
}

FunctionReply speedrunList(const PeerState& state, const Json& payload) {
    const auto level = base::json::readInt(payload, "level");
    const auto limit = limitOf(payload, 100);
    // Checked before the limit, so a payload with both wrong is told about the level.
    if (!level || *level < 1) return {kInvalidArgument, "level must be a positive integer", {}};
    if (!limit) return {kInvalidArgument, "limit must be an integer", {}};
    std::vector<Ranked> rows;
    for (const auto& [userId, characters] : state.allCharacters()) {
        for (const PeerCharacter& c : characters) {
            const auto at = reachedAt(progressionOf(state, userId, c), *level);
            // Reached at 5000 and created at 2000 gives 3000 ms; a moment before the creation
            // counts as 0. Characters without a recorded moment for the level are left out.
            if (at) rows.push_back({&c, std::max<std::int64_t>(0, *at - c.createdAt)});
        }
    }
    rank(rows, false);
    return reply(rows, *limit, "elapsed_ms");
}

}  // namespace

std::optional<FunctionReply> runLeaderboardFunction(const PeerState& state, const std::string& id,
                                                    const Json& payload) {
    if (id == "top_level") return topLevel(state, payload);
    if (id == "speedrun_list") return speedrunList(state, payload);
    return std::nullopt;
}

}  // namespace game_server_peer
