#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"

namespace game_server_peer {

class PeerState;
struct FunctionReply;

struct PeerBoardCategory {
    std::string id;
    std::string name;
    std::string shortName;
};

struct PeerComment {
    std::string commentId;
    std::string key;
    std::string parentId;
    std::string authorId;
    std::string authorName;
    std::string body;
    std::int64_t createdAt = 0;
    std::int64_t editedAt = 0;
    bool deleted = false;
};

struct PeerPost {
    std::string postId;
    std::string key;
    std::string categoryId;
    std::string authorId;
    std::string authorName;
    std::string title;
    std::string body;
    std::int64_t createdAt = 0;
    std::int64_t editedAt = 0;
    std::vector<PeerComment> comments;
};

/// The message board: categories in their order, posts newest first per category.
struct PeerBoard {
    std::vector<PeerBoardCategory> categories{{"free", "Free board", "Free"},
                                              {"trade", "Trade board", "Trade"},
                                              {"guide", "Guides and tips", "Guide"}};
    std::map<std::string, std::vector<PeerPost>> posts;
    /// Words a text may not contain.
    std::vector<std::string> blockedWords{"badword"};
};

/// One direct-message thread as one of its two users sees it.
struct PeerThread {
    std::string peerName;
    std::string lastMessage;
    std::int64_t lastAt = 0;
    std::int64_t unread = 0;
};

/// Posts per page of "board_post_list".
inline constexpr std::size_t kBoardPageSize = 20;

/// Runs a board or direct-message server function; none when `id` is no such function.
std::optional<FunctionReply> runSocialFunction(PeerState& state, const std::string& userId, const std::string& id,
                                               const base::json::Json& payload, std::int64_t nowMs);

}  // namespace game_server_peer
