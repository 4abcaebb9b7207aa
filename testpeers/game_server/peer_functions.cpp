// The server functions the client calls: characters, enter tickets, expeditions and the version check;
// the social and leaderboard functions live beside it.
#include <QString>
#include <algorithm>
#include <functional>
#include <map>

#include "game_server/peer_leaderboard.h"
#include "game_server/peer_state.h"
#include "game_server/peer_tokens.h"

namespace game_server_peer {

namespace {

using base::json::Json;

// Refuses a further character in characterCreate and is told to the client as "slotsMax".
constexpr std::size_t kMaxCharacters = 5;
// Compared with QString::size(), which counts UTF-16 units, so a character outside the basic
// plane, such as an emoji, counts as two.
constexpr int kMaxNameLength = 16;

// What one call works with, passed to every handler. Apart from the time it holds only references,
// so it must not outlive the runServerFunction call that builds it. The time is read once by the
// caller, so all steps of a call see the same moment.
struct Call {
    PeerState& state;
    const PeerConfig& config;
    const std::string& userId;
    const Json& payload;
    std::int64_t nowMs;
};


Json characterJson(const PeerCharacter& character) {
    return Json{{"id", character.id}, {"name", character.name}, {"gender", character.gender},
                {"createdAt", character.createdAt}};
}

// Looks only among the caller's own characters, so another account's id is answered just like an
// unknown one. The pointer leads into the account's list and is good only until that list changes.
PeerCharacter* ownCharacter(Call& call, const std::string& id) {
    auto& list = call.state.characters(call.userId);
    const auto it = std::find_if(list.begin(), list.end(), [&](const PeerCharacter& c) { return c.id == id; });
    return it == list.end() ? nullptr : &*it;
}

// A name of 1 to 16 characters after trimming; none otherwise.
std::optional<std::string> validName(const Json& payload) {
    const auto name = base::json::readQString(payload, "name");
    if (!name) return std::nullopt;
    const QString trimmed = name->trimmed();
    // The length is checked after trimming, so surrounding spaces neither count towards the limit
    // nor make a blank name valid.
    if (trimmed.isEmpty() || trimmed.size() > kMaxNameLength) return std::nullopt;
    return trimmed.toStdString();
}

std::optional<std::string> validGender(const Json& payload) {
    const auto gender = base::json::readString(payload, "gender");
    // A missing gender compares unequal to both words, so it is refused here as well; the match is
    // case-sensitive.
    if (gender != "male" && gender != "female") return std::nullopt;
    return gender;
}

FunctionReply characterList(Call& call) {
    Json characters = Json::array();
    for (const PeerCharacter& character : call.state.characters(call.userId)) {
        characters.push_back(characterJson(character));
    }
    // Counted before the next line moves the array away.
    const auto used = characters.size();
    return ok(Json{{"characters", std::move(characters)}, {"slotsUsed", used}, {"slotsMax", kMaxCharacters}});
}

FunctionReply characterCreate(Call& call) {
    const auto name = validName(call.payload);
    const auto gender = validGender(call.payload);
    if (!name) return refuse(kInvalidArgument, "character name must be 1-16 characters");
    if (!gender) return refuse(kInvalidArgument, "gender must be one of: male, female");
    auto& list = call.state.characters(call.userId);
    if (list.size() >= kMaxCharacters) return refuse(kFailedPrecondition, "slot full");
    // A player goes by the name of the character it plays, so no other player's user name may be taken.
    if (call.state.nameTaken(*name, {}) || call.state.usernameTaken(*name, call.userId))
        return refuse(kAlreadyExists, "name already used");
    // All refusals come before this, so a refused call adds nothing. The character joins the list
    // before the account's naming step runs, and the reply is read back from the list.
    list.push_back(PeerCharacter{randomHex(12), *name, *gender, call.nowMs});
    call.state.nameAfterFirstCharacter(call.userId);
    return ok(characterJson(list.back()));
}

// Replaces name and gender together: both must be sent and valid even when just one changes. The
// id is looked up first, so an unknown character is reported ahead of a bad name.
FunctionReply characterUpdate(Call& call) {
    const std::string id = base::json::readString(call.payload, "id").value_or("");
    PeerCharacter* character = ownCharacter(call, id);
    if (character == nullptr) return refuse(kNotFound, "character_not_found");
    const auto name = validName(call.payload);
    const auto gender = validGender(call.payload);
    if (!name) return refuse(kInvalidArgument, "character name must be 1-16 characters");
    if (!gender) return refuse(kInvalidArgument, "gender must be one of: male, female");
    // Passes the character's own id, where characterCreate has none to give.
    if (call.state.nameTaken(*name, id) || call.state.usernameTaken(*name, call.userId))
        return refuse(kAlreadyExists, "name already used");
    // Written only once every check has passed, so a refusal leaves the character as it was. The
    // user name is not set here; characterEnter passes on the character's current name.
    character->name = *name;
    character->gender = *gender;
    return ok(characterJson(*character));
}

FunctionReply characterDelete(Call& call) {
    const std::string id = base::json::readString(call.payload, "id").value_or("");
    auto& list = call.state.characters(call.userId);
    const auto before = list.size();
    std::erase_if(list, [&](const PeerCharacter& c) { return c.id == id; });
    // An unchanged size means the caller has no such character. Returning here also keeps a
    // foreign id from erasing another player's expedition below.
    if (list.size() == before) return refuse(kNotFound, "character_not_found");
    call.state.expeditionStarts().erase(id);
    return ok(Json{{"ok", true}});
}

FunctionReply characterEnter(Call& call) {
    const PeerCharacter* character = ownCharacter(call, base::json::readString(call.payload, "id").value_or(""));
    if (character == nullptr) return refuse(kNotFound, "character_not_found");
    call.state.nameAfterCharacter(call.userId, character->name);
    const std::string nonce = randomHex(16);
    // The nonce is recorded in the state as well as sent, so the tickets issued can be compared
    // with what a client presents.
    call.state.nonces().push_back(nonce);
    return ok(Json{{"character", {{"id", character->id}, {"name", character->name}, {"gender", character->gender}}},
                   {"udp_addr", call.config.zoneUdpAddr},
                   {"accountId", call.userId},
                   {"nonce", nonce},
                   {"issuedAt", call.nowMs},
                   {"mapId", "virnak_2km"}});
}

FunctionReply dispatchStart(Call& call) {
    const std::string id = base::json::readString(call.payload, "character_id").value_or("");
    if (ownCharacter(call, id) == nullptr) return refuse(kNotFound, "character_not_found");
    // Starting again overwrites the earlier start, so the time away before it is lost: starts at 0
    // and 120000 ms claimed at 180000 ms count one minute.
    call.state.expeditionStarts()[id] = call.nowMs;
    return ok(Json{{"ok", true}});
}

// One hundred experience a minute away; the level is what the character's progression says.
FunctionReply dispatchClaim(Call& call) {
    const std::string id = base::json::readString(call.payload, "character_id").value_or("");
    auto& starts = call.state.expeditionStarts();
    const auto it = starts.find(id);
    // Having nothing to claim is a normal answer, not an error; an unknown character gets the same
    // one.
    if (ownCharacter(call, id) == nullptr || it == starts.end()) return ok(Json{{"claimed", false}});
    // Whole minutes only: 150000 ms gives 2 minutes and 200 experience. A start later than the
    // current time counts as 0 instead of going negative.
    const std::int64_t elapsedMin = std::max<std::int64_t>(0, (call.nowMs - it->second) / 60000);
    // Ends the expedition, so a second claim finds none and pays nothing. The iterator is invalid
    // from here on, which is why the minutes are worked out first.
    starts.erase(it);
    std::int64_t level = 1;
    // The level stays 1 when the character has no stored progression, when its text does not parse
    // or when it lacks "lv".
    if (const PeerObject* progression = call.state.object({"character_progression", id, call.userId})) {
        if (const auto value = base::json::parse(progression->object.value)) {
            level = base::json::readInt(*value, "lv").value_or(1);
        }
    }
    // The experience is only reported: the stored progression is not written, so both levels are
    // the same and "leveledUp" stays false.
    return ok(Json{{"claimed", true},        {"xp", elapsedMin * 100}, {"elapsedMin", elapsedMin},
                   {"huntZoneId", ""},       {"pcLv", level},          {"newLv", level},
                   {"leveledUp", false},     {"grantedGear", ""}});
}

FunctionReply bootCheck(Call& call) {
    const BootCheckPolicy& policy = call.config.bootCheck;
    // A client that sends no number counts as 0, and so falls below any positive minimum.
    const std::int64_t compat = base::json::readInt(call.payload, "compat").value_or(0);
    // The minimum is tested before the recommendation, since a number below both must update. With
    // a minimum of 1000 and a recommendation of 1010, 990 gives "force_update", 1005
    // "recommend_update" and 1010 "ok".
    const std::string status = !policy.status.empty()             ? policy.status
                               : compat < policy.minCompat         ? "force_update"
                               : compat < policy.recommendCompat ? "recommend_update"
                                                                 : "ok";
    return ok(Json{{"status", status},
                   {"latestCompat", policy.latestCompat},
                   {"storeUrl", policy.storeUrl},
                   {"noticeMessage", policy.noticeMessage},
                   {"serverBuild", policy.serverBuild}});
}

// The chat-completion service's settings, as the deployment configured the peer.
FunctionReply chatCompletionConfig(Call& call) {
    const ChatCompletionSettings& settings = call.config.chatCompletion;
    Json reply{{"ok", settings.ok}, {"enabled", settings.enabled}, {"apiKey", settings.apiKey}, {"model", settings.model}};
    if (!settings.endpoint.empty()) reply["endpoint"] = settings.endpoint;
    return ok(reply);
}

// Keeps the report; the target and the reason are required.
FunctionReply chatReport(Call& call) {
    const std::string target = base::json::readString(call.payload, "target_user_id").value_or("");
    const std::string reason = base::json::readString(call.payload, "reason").value_or("");
    if (target.empty() || reason.empty()) return refuse(kInvalidArgument, "target and reason required");
    // Keeps the whole payload, including fields not checked here, written out again from the
    // parsed JSON, so spacing may differ from what the client sent.
    call.state.reports().push_back(base::json::dump(call.payload));
    return ok(Json{{"ok", true}});
}

// Removes the caller's account with its characters; later calls with its tokens find no account.
FunctionReply accountDelete(Call& call) {
    if (!call.state.removeAccount(call.userId)) return refuse(kNotFound, "account not found");
    return ok(Json{{"ok", true}});
}

}  // namespace

// Finds the handler by id in the table below, then offers an id it lacks to the social functions
// and last to the leaderboard ones. A new function of this file needs an entry in the table to be
// reachable.
FunctionReply runServerFunction(PeerState& state, const PeerConfig& config, const std::string& userId,
                                const std::string& id, const std::string& payload, std::int64_t nowMs) {
    static const std::map<std::string, std::function<FunctionReply(Call&)>> kFunctions = {
        {"character_list", characterList},   {"character_create", characterCreate},
        {"character_update", characterUpdate}, {"character_delete", characterDelete},
        {"character_enter", characterEnter}, {"dispatch_start", dispatchStart},
        {"dispatch_claim", dispatchClaim},   {"boot_check", bootCheck},
        {"chat_report", chatReport},         {"deepseek_config", chatCompletionConfig},
        {"account_delete", accountDelete},
    };
    const auto function = kFunctions.find(id);
    // A call without a payload is read as an empty object, so functions that need no arguments
    // work without one.
    const auto parsed = base::json::parse(payload.empty() ? std::string_view("{}") : std::string_view(payload));
    if (function == kFunctions.end()) {
        if (parsed && parsed->is_object()) {
            // An empty result means the id is not one of theirs, and the search goes on.
            if (auto social = runSocialFunction(state, userId, id, *parsed, nowMs)) return *social;
            if (auto board = runLeaderboardFunction(state, id, *parsed)) return *board;
        }
        // An unknown id ends here whatever its payload, so it is reported as not found even when
        // the JSON is bad.
        return refuse(kNotFound, "RPC function not found");
    }
    // Handlers rely on this check and read fields without testing for an object themselves.
    if (!parsed || !parsed->is_object()) return refuse(kInvalidArgument, "payload must be a JSON object");
    Call call{state, config, userId, *parsed, nowMs};
    return function->second(call);
}

}  // namespace game_server_peer
