#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game_server_peer {

/// One stored message of a channel.
struct PeerMessage {
    std::string channelId;
    std::string messageId;
    int code = 0;
    std::string senderId;
    std::string username;
    std::string content;
    std::int64_t createMs = 0;
    std::int64_t updateMs = 0;
};

/// A channel: a room by name, or the direct channel of two users.
struct PeerChannel {
    std::string id;
    std::string roomName;
    std::string userIdOne;
    std::string userIdTwo;
    std::vector<PeerMessage> messages;  // oldest first
};

/// One page of a history listing.
struct PeerHistoryPage {
    std::vector<PeerMessage> messages;
    std::string nextCursor;
};

/// The chat channels with their history and the relations between users (friends, blocks).
/// Not locked: the peer serialises access to it.
class PeerChat {
public:
    /// The channel of a room, made on first use: id "2...<room name>".
    PeerChannel& room(const std::string& name);
    /// The direct channel of two users: id "4.<lower id>.<higher id>.".
    PeerChannel& direct(const std::string& userA, const std::string& userB);
    PeerChannel* channel(const std::string& id);

    /// Stores a new message at the end of its channel's history; creation times strictly increase,
    /// so the history's order is the order of sending.
    const PeerMessage& append(PeerChannel& channel, PeerMessage message);
    PeerMessage* message(PeerChannel& channel, const std::string& messageId);
    bool remove(PeerChannel& channel, const std::string& messageId);

    /// A page of at most `limit` messages: newest first when not `forward`. The cursor is the
    /// position reached, as text; an unreadable cursor starts from the beginning.
    PeerHistoryPage list(const PeerChannel& channel, int limit, bool forward, const std::string& cursor) const;

    /// The relation `from` holds to `to` (0 friend, 1 invite sent, 2 invite received, 3 blocked), if any.
    std::optional<int> relation(const std::string& from, const std::string& to) const;
    void setRelation(const std::string& from, const std::string& to, int state);
    void removeRelation(const std::string& from, const std::string& to);
    /// The users `from` holds in `state` (every state when none), in the order the relations were made.
    std::vector<std::string> related(const std::string& from, std::optional<int> state) const;

private:
    std::map<std::string, PeerChannel> channels_;
    std::int64_t lastCreateMs_ = 0;
    // from -> (to, state) in the order made
    std::map<std::string, std::vector<std::pair<std::string, int>>> relations_;
};

}  // namespace game_server_peer
