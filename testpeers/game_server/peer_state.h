#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/json.h"
#include "game_server/game_server_peer.h"
#include "game_server/peer_chat.h"
#include "game_server/peer_social.h"

namespace game_server_peer {

struct PeerAccount {
    std::string userId;
    /// Made up at creation ("user_" and ten hexadecimal digits) until the account's first character
    /// names it; then the name of the character it last entered, or the one the player chose since.
    std::string username;
    bool usernameChosen = false;
    std::string displayName;
    std::string customId;
    std::string avatarUrl;
    std::string langTag;
    std::string location;
    std::string timezone;
};

struct PeerCharacter {
    std::string id;
    std::string name;
    std::string gender;
    std::int64_t createdAt = 0;
};

struct PeerObject {
    StoredObject object;
    std::string version;
    int writes = 0;
};

/// Everything the peer keeps, without locking: the peer serialises access to it.
class PeerState {
public:
    using ObjectKey = std::tuple<std::string, std::string, std::string>;  // collection, key, user id

    /// The account of a custom id; created when missing and `create` is set.
    const PeerAccount* account(const std::string& customId, bool create, bool* created);
    PeerAccount* accountByUserId(const std::string& userId);
    /// Removes the account of a user id with its characters; false when there is none.
    bool removeAccount(const std::string& userId);

    void putObject(const StoredObject& object);
    const PeerObject* object(const ObjectKey& key) const;

    std::vector<PeerCharacter>& characters(const std::string& userId) { return characters_[userId]; }
    /// Every account's characters: user id -> characters in the order created.
    const std::map<std::string, std::vector<PeerCharacter>>& allCharacters() const { return characters_; }
    /// True when any account has a character of this name (compared without letter case).
    bool nameTaken(const std::string& name, const std::string& exceptId) const;
    /// True when an account other than `exceptUserId` goes by this user name, or will when it enters a
    /// character of that name (compared without letter case).
    bool usernameTaken(const std::string& name, const std::string& exceptUserId) const;
    /// An account whose user name is still the made-up one takes the name of its first character, as
    /// players know each other by it, unless another account already goes by that name.
    void nameAfterFirstCharacter(const std::string& userId);
    /// The account goes by the name of the character it enters, as the group chat and the blocked list
    /// name a player by the character the world shows, unless another account goes by that name.
    void nameAfterCharacter(const std::string& userId, const std::string& characterName);

    std::map<std::string, std::int64_t>& expeditionStarts() { return expeditionStarts_; }
    std::vector<std::string>& nonces() { return nonces_; }
    std::set<std::string>& revokedTokens() { return revokedTokens_; }
    const std::set<std::string>& revokedTokens() const { return revokedTokens_; }
    PeerChat& chat() { return chat_; }
    PeerBoard& board() { return board_; }
    /// Direct-message threads: user id -> peer id -> the thread as that user sees it.
    std::map<std::string, std::map<std::string, PeerThread>>& threads() { return threads_; }
    /// The reports "chat_report" received, as their payload texts.
    std::vector<std::string>& reports() { return reports_; }

private:
    std::map<std::string, PeerAccount> accountsByCustomId_;
    std::map<ObjectKey, PeerObject> objects_;
    std::map<std::string, std::vector<PeerCharacter>> characters_;
    std::map<std::string, std::int64_t> expeditionStarts_;  // character id -> start ms
    std::vector<std::string> nonces_;
    std::set<std::string> revokedTokens_;  // token ids ("tid") ended by logout
    PeerChat chat_;
    PeerBoard board_;
    std::map<std::string, std::map<std::string, PeerThread>> threads_;
    std::vector<std::string> reports_;
};

/// The answer of a server function: a gRPC status code (0 for success), its message, the payload.
struct FunctionReply {
    int code = 0;
    std::string message;
    std::string payload;
};

/// The gRPC status codes the server functions refuse with.
inline constexpr int kInvalidArgument = 3;
inline constexpr int kNotFound = 5;
inline constexpr int kAlreadyExists = 6;
inline constexpr int kPermissionDenied = 7;
inline constexpr int kFailedPrecondition = 9;

/// A successful reply carrying `reply`.
inline FunctionReply ok(const base::json::Json& reply) { return {0, {}, base::json::dump(reply)}; }
/// A refusal with a status code and its message.
inline FunctionReply refuse(int code, std::string message) { return {code, std::move(message), {}}; }

/// Runs a function that another service of the server calls with the server key, not a player:
/// "zone_progress" keeps a character's progression as the zone server reports it. None for any other id.
std::optional<FunctionReply> runServiceFunction(PeerState& state, const std::string& id, const std::string& payload,
                                                std::int64_t nowMs);

/// Runs the server function `id` for `userId` with the payload text.
FunctionReply runServerFunction(PeerState& state, const PeerConfig& config, const std::string& userId,
                                const std::string& id, const std::string& payload, std::int64_t nowMs);

}  // namespace game_server_peer
