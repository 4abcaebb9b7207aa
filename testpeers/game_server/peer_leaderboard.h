#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json.h"

namespace game_server_peer {

class PeerState;
struct FunctionReply;

/// Most rows one leaderboard answer carries, whatever the caller asks for.
inline constexpr std::int64_t kLeaderboardMaxLimit = 1000;

/// Runs "top_level" or "speedrun_list" over every account's characters; none when `id` is neither.
/// A character's level is the "lv" of its "character_progression" object (1 without one); the
/// moment it reached a level is the number under that level's text in the object's "reached_at"
/// (ms since the epoch), so its speedrun time is that moment minus the character's creation.
std::optional<FunctionReply> runLeaderboardFunction(const PeerState& state, const std::string& id,
                                                    const base::json::Json& payload);

}  // namespace game_server_peer
