/*
 * Runs an in-process game server for tests, with a gRPC service and an optional realtime socket
 * that share one state behind one mutex. A login checks the server key and identity token and
 * issues signed session and refresh tokens; later calls present the session token to act as that
 * user. Each gRPC call first passes through begin, which records it and plays an injected failure,
 * and then takes the mutex again for its real work. The outer class starts and stops the servers
 * and lets tests inject failures, read recorded calls and look into the state.
 */
#include "game_server/game_server_peer.h"

#include <grpcpp/grpcpp.h>

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "game_server/peer_realtime.h"
#include "game_server/peer_state.h"
#include "game_server/peer_tokens.h"
#include "game_server/peer_wire.h"
#include "nakama/auth_header.h"
#include "nakama_api.grpc.pb.h"

namespace game_server_peer {

namespace api = ::nakama::api;
using base::json::Json;

InjectedFailure InjectedFailure::status(int code, std::string message) {
    return {Kind::status, code, std::move(message)};
}
// A refusal is a status failure with the INVALID_ARGUMENT code already chosen, so the caller gives
// just the text.
InjectedFailure InjectedFailure::refusal(std::string text) {
    return {Kind::status, static_cast<int>(grpc::StatusCode::INVALID_ARGUMENT), std::move(text)};
}
// A hang parks the call and then ends it with CANCELLED, even when releaseHangs lets it go.
InjectedFailure InjectedFailure::hang() { return {Kind::hang, 0, {}}; }
// A hold parks in the same way, but a released call goes on to its normal handling. It suits tests
// that need a late yet real answer.
InjectedFailure InjectedFailure::hold() { return {Kind::hold, 0, {}}; }
// The payload travels in the message field. RpcFunc returns it in place of running the function;
// handlers that give begin no place for it carry on as usual.
InjectedFailure InjectedFailure::reply(std::string payload) { return {Kind::reply, 0, std::move(payload)}; }

namespace {

// One queued failure for a target. Later entries for the same target wait until this one is used
// up.
struct Injection {
    InjectedFailure failure;
    // With 2, the first take leaves 1 and the second removes the entry. A negative count is not
    // lowered, so the entry stays in front until clearInjections.
    int remaining;  // < 0: forever
};

grpc::Status unauthenticated(const char* why) { return {grpc::StatusCode::UNAUTHENTICATED, why}; }

// Metadata values are not zero-terminated, so the string is built from pointer and length. gRPC
// keeps the keys in lower case, so the name must be given that way. A missing header gives an
// empty string.
std::string header(const grpc::ServerContext* context, const char* name) {
    const auto& metadata = context->client_metadata();
    const auto it = metadata.find(name);
    return it == metadata.end() ? std::string() : std::string(it->second.data(), it->second.size());
}

// A call without a deadline reports one in the far future, so more than a year ahead counts as
// none. A five second timeout gives slightly under 5000, and a deadline already passed gives a
// negative number.
std::optional<std::int64_t> remainingMs(const grpc::ServerContext* context) {
    const auto deadline = context->deadline();
    const auto now = std::chrono::system_clock::now();
    if (deadline - now > std::chrono::hours(24 * 365)) return std::nullopt;  // no deadline
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
}

}  // namespace

// The handlers may run on several gRPC threads at once, next to the realtime socket, so state_,
// calls_ and the injections are used under mutex_. That mutex is not recursive: a method that
// locks it must not be called while it is held.
class GameServerPeer::Impl final : public api::Nakama::Service, public RealtimeBackend {
public:
    // Session and refresh tokens have separate signers, each set up with its own random value.
    // Code that checks a token must therefore pick the signer of that kind.
    explicit Impl(PeerConfig config)
        : config_(std::move(config)), sessionSigner_(randomHex(32)), refreshSigner_(randomHex(32)) {
        // A test can supply its own clock. Token expiry and the server functions take their time
        // from it, so moving that clock ages sessions without waiting.
        if (!config_.nowMs) {
            config_.nowMs = [] {
                return std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                    .count();
            };
        }
    }

    // --- calls ---

    grpc::Status AuthenticateCustom(grpc::ServerContext* context, const api::AuthenticateCustomRequest* request,
                                    api::Session* reply) override {
        // This comes before the lock because begin takes the same mutex itself. Calls refused
        // further down are therefore recorded too.
        if (auto early = begin(context, "AuthenticateCustom", {}, {})) return *early;
        if (!basicOk(context)) return unauthenticated("Server key invalid");
        const std::string& customId = request->account().id();
        // The size is in bytes, not characters: two Korean syllables of three bytes each already
        // reach the minimum of 6.
        if (customId.size() < 6 || customId.size() > 128) {
            return {grpc::StatusCode::INVALID_ARGUMENT, "Custom ID invalid, must be 6-128 bytes."};
        }
        // The identity is checked before the account lookup, so a refused login cannot create an
        // account.
        if (auto refused = checkIdentity(customId, request->account().vars())) return *refused;
        std::lock_guard lock(mutex_);
        bool created = false;
        // A request that leaves the create field out counts as wanting creation. Just an explicit
        // false makes an unknown user end in NOT_FOUND.
        const bool create = !request->has_create() || request->create().value();
        const PeerAccount* account = state_.account(customId, create, &created);
        if (account == nullptr) return {grpc::StatusCode::NOT_FOUND, "User account not found."};
        // The configured character is added just on the login that created the account, and just
        // when its name is free. Later logins leave the character list alone.
        if (const auto starting = config_.startingCharacters.find(customId);
            created && starting != config_.startingCharacters.end() && !state_.nameTaken(starting->second, {})) {
            state_.characters(account->userId)
                .push_back(PeerCharacter{randomHex(12), starting->second, "female", config_.nowMs()});
            // The character must already be in the list at this step, so it follows the push.
            state_.nameAfterFirstCharacter(account->userId);
        }
        // The request's variables go into both tokens, which is how SessionRefresh can carry them
        // on without the client sending them again.
        issue(*account, {request->account().vars().begin(), request->account().vars().end()}, created, reply);
        return grpc::Status::OK;
    }

    grpc::Status SessionRefresh(grpc::ServerContext* context, const api::SessionRefreshRequest* request,
                                api::Session* reply) override {
        // The refresh call is authorized by the server key in the header; the refresh token itself
        // arrives in the request body and is checked by refreshSigner_.
        if (auto early = begin(context, "SessionRefresh", {}, {})) return *early;
        if (!basicOk(context)) return unauthenticated("Server key invalid");
        std::lock_guard lock(mutex_);
        const auto claims = refreshSigner_.verify(request->token(), nowSec());
        if (!claims || revoked(*claims)) return unauthenticated("Refresh token invalid or expired.");
        // The token can outlast the account it names, for the account is looked up afresh. A
        // missing one is answered like an invalid token.
        PeerAccount* account = state_.accountByUserId(base::json::readString(*claims, "uid").value_or(""));
        if (account == nullptr) return unauthenticated("Refresh token invalid or expired.");
        std::map<std::string, std::string> vars;
        // Old variables are copied first and the request's are laid over them: {a:1, b:2}
        // refreshed with {b:3} gives {a:1, b:3}. An old value that is not a string becomes empty.
        if (const Json* old = base::json::readObject(*claims, "vrs"); old && old->is_object()) {
            for (const auto& [key, value] : old->items()) vars[key] = value.is_string() ? value.get<std::string>() : "";
        }
        for (const auto& [key, value] : request->vars()) vars[key] = value;
        issue(*account, vars, false, reply);
        return grpc::Status::OK;
    }

    grpc::Status SessionLogout(grpc::ServerContext* context, const api::SessionLogoutRequest* request,
                               google::protobuf::Empty*) override {
        // Logging out needs a session token that still holds in the header. The tokens to revoke
        // are named separately in the request body.
        if (auto early = begin(context, "SessionLogout", {}, {})) return *early;
        std::lock_guard lock(mutex_);
        if (!bearerUser(context)) return unauthenticated("Auth token invalid");
        // Each token is tried against its own signer. One that is absent, expired or forged is
        // passed over and the call still succeeds, so a client may send just one of the two.
        for (const auto* signer : {&sessionSigner_, &refreshSigner_}) {
            const std::string& token = signer == &sessionSigner_ ? request->token() : request->refresh_token();
            if (const auto claims = signer->verify(token, nowSec())) {
                // Revocation goes by token id, and issue gives the two tokens different ids.
                // Revoking a session token therefore leaves its refresh token usable unless that
                // is sent as well.
                state_.revokedTokens().insert(base::json::readString(*claims, "tid").value_or(""));
            }
        }
        return grpc::Status::OK;
    }

    grpc::Status GetAccount(grpc::ServerContext* context, const google::protobuf::Empty*,
                            api::Account* reply) override {
        if (auto early = begin(context, "GetAccount", {}, {})) return *early;
        std::lock_guard lock(mutex_);
        // The lock is already held here, as bearerUser looks into the set of revoked tokens.
        const auto userId = bearerUser(context);
        if (!userId) return unauthenticated("Auth token invalid");
        const PeerAccount* account = state_.accountByUserId(*userId);
        if (account == nullptr) return {grpc::StatusCode::NOT_FOUND, "Account not found."};
        reply->mutable_user()->set_id(account->userId);
        reply->mutable_user()->set_username(account->username);
        reply->mutable_user()->set_display_name(account->displayName);
        reply->mutable_user()->set_avatar_url(account->avatarUrl);
        reply->mutable_user()->set_lang_tag(account->langTag);
        reply->mutable_user()->set_location(account->location);
        reply->mutable_user()->set_timezone(account->timezone);
        reply->set_custom_id(account->customId);
        return grpc::Status::OK;
    }

    grpc::Status UpdateAccount(grpc::ServerContext* context, const api::UpdateAccountRequest* request,
                               google::protobuf::Empty*) override {
        if (auto early = begin(context, "UpdateAccount", {}, {})) return *early;
        std::lock_guard lock(mutex_);
        const auto userId = bearerUser(context);
        if (!userId) return unauthenticated("Auth token invalid");
        PeerAccount* account = state_.accountByUserId(*userId);
        if (account == nullptr) return {grpc::StatusCode::NOT_FOUND, "Account not found."};
        // The username is checked before any field is changed, so a refused name leaves the whole
        // profile as it was.
        if (request->has_username()) {
            const std::string& username = request->username().value();
            if (username.empty()) return {grpc::StatusCode::INVALID_ARGUMENT, "Username must not be empty."};
            if (state_.usernameTaken(username, *userId))
                return {grpc::StatusCode::ALREADY_EXISTS, "Username is already in use."};
        }
        if (request->has_username()) {
            account->username = request->username().value();
            account->usernameChosen = true;
        }
        // A field that is absent keeps its old value, while one that is present but empty clears
        // it.
        if (request->has_display_name()) account->displayName = request->display_name().value();
        if (request->has_avatar_url()) account->avatarUrl = request->avatar_url().value();
        if (request->has_lang_tag()) account->langTag = request->lang_tag().value();
        if (request->has_location()) account->location = request->location().value();
        if (request->has_timezone()) account->timezone = request->timezone().value();
        return grpc::Status::OK;
    }

    grpc::Status ReadStorageObjects(grpc::ServerContext* context, const api::ReadStorageObjectsRequest* request,
                                    api::StorageObjects* reply) override {
        if (auto early = begin(context, "ReadStorageObjects", {}, {})) return *early;
        std::lock_guard lock(mutex_);
        const auto userId = bearerUser(context);
        if (!userId) return unauthenticated("Auth token invalid");
        // Missing objects and those the caller may not read are left out without an error. The
        // reply can be shorter than the request, so a client must match objects by their keys, not
        // by position.
        for (const api::ReadStorageObjectId& id : request->object_ids()) {
            const PeerObject* found = state_.object({id.collection(), id.key(), id.user_id()});
            if (found == nullptr) continue;
            // Owner-only objects are visible to their owner; public ones (2) to everybody.
            if (found->object.userId != *userId && found->object.permissionRead != 2) continue;
            api::StorageObject* out = reply->add_objects();
            out->set_collection(found->object.collection);
            out->set_key(found->object.key);
            out->set_user_id(found->object.userId);
            out->set_value(found->object.value);
            out->set_version(found->version);
            out->set_permission_read(found->object.permissionRead);
            out->set_permission_write(found->object.permissionWrite);
        }
        return grpc::Status::OK;
    }

    grpc::Status WriteStorageObjects(grpc::ServerContext* context, const api::WriteStorageObjectsRequest* request,
                                     api::StorageObjectAcks* reply) override {
        if (auto early = begin(context, "WriteStorageObjects", {}, {})) return *early;
        std::lock_guard lock(mutex_);
        const auto userId = bearerUser(context);
        if (!userId) return unauthenticated("Auth token invalid");
        // The whole batch is checked before anything is written, so one bad value or version
        // leaves the storage untouched. The mutex stays held across both loops, which keeps the
        // checked versions current.
        for (const api::WriteStorageObject& object : request->objects()) {
            const auto value = base::json::parse(object.value());
            if (!value || !value->is_object()) {
                return {grpc::StatusCode::INVALID_ARGUMENT, "Value must be a JSON object."};
            }
            const PeerObject* existing = state_.object({object.collection(), object.key(), *userId});
            // An asterisk demands that the object does not exist yet, and any other non-empty
            // version must equal the stored one. An empty version overwrites without a check.
            if ((object.version() == "*" && existing) ||
                (!object.version().empty() && object.version() != "*" &&
                 (!existing || existing->version != object.version()))) {
                return {grpc::StatusCode::INVALID_ARGUMENT, "Storage write rejected - version check failed."};
            }
        }
        for (const api::WriteStorageObject& object : request->objects()) {
            // Objects are stored under the caller's own id, whatever the request holds. A
            // permission left out becomes 1, which ReadStorageObjects shows to the owner alone.
            state_.putObject(StoredObject{object.collection(), object.key(), *userId, object.value(),
                                          object.has_permission_read() ? object.permission_read().value() : 1,
                                          object.has_permission_write() ? object.permission_write().value() : 1});
            // The object is read back for the version it got by the write, which the client needs
            // for its next conditional write.
            const PeerObject* stored = state_.object({object.collection(), object.key(), *userId});
            api::StorageObjectAck* ack = reply->add_acks();
            ack->set_collection(object.collection());
            ack->set_key(object.key());
            ack->set_version(stored->version);
            ack->set_user_id(*userId);
        }
        return grpc::Status::OK;
    }

    grpc::Status RpcFunc(grpc::ServerContext* context, const api::Rpc* request, api::Rpc* reply) override {
        std::optional<std::string> forcedReply;
        // The function id goes in beside the method name, so a failure can be injected for one
        // function or for RpcFunc as a whole.
        if (auto early = begin(context, "RpcFunc", request->id(), request->payload(), &forcedReply)) return *early;
        std::lock_guard lock(mutex_);
        const auto userId = bearerUser(context);
        if (!userId) {
            // Another service of the server (the zone server) calls with the server key instead.
            if (!basicOk(context)) return unauthenticated("Auth token invalid");
            // A caller with the server key has no user, so a separate set of functions serves it.
            // An id that yields no result is refused just like a missing token.
            const auto result = runServiceFunction(state_, request->id(), request->payload(), config_.nowMs());
            if (!result) return unauthenticated("Auth token invalid");
            if (result->code != 0) return {static_cast<grpc::StatusCode>(result->code), result->message};
            reply->set_id(request->id());
            reply->set_payload(result->payload);
            return grpc::Status::OK;
        }
        // The forced reply is used after the token check, so a call without a valid session is
        // still refused while a reply is injected.
        if (forcedReply) {
            reply->set_id(request->id());
            reply->set_payload(*forcedReply);
            return grpc::Status::OK;
        }
        const FunctionReply result =
            runServerFunction(state_, config_, *userId, request->id(), request->payload(), config_.nowMs());
        // A non-zero code is passed on as the gRPC status code, so the server functions must use
        // that numbering.
        if (result.code != 0) return {static_cast<grpc::StatusCode>(result.code), result.message};
        reply->set_id(request->id());
        reply->set_payload(result.payload);
        return grpc::Status::OK;
    }

    grpc::Status ListChannelMessages(grpc::ServerContext* context, const api::ListChannelMessagesRequest* request,
                                     api::ChannelMessageList* reply) override {
        // The channel id is recorded as the payload, so tests can tell from the call list which
        // channel was asked for.
        if (auto early = begin(context, "ListChannelMessages", {}, request->channel_id())) return *early;
        std::lock_guard lock(mutex_);
        const auto userId = bearerUser(context);
        if (!userId) return unauthenticated("Auth token invalid");
        PeerChannel* channel = state_.chat().channel(request->channel_id());
        if (channel == nullptr) return grpc::Status::OK;  // a channel nobody wrote in has no history
        // A channel without a room name is a direct one between two users and is closed to others.
        // A named room can be read by any signed-in user.
        if (channel->roomName.empty() && channel->userIdOne != *userId && channel->userIdTwo != *userId) {
            return {grpc::StatusCode::PERMISSION_DENIED, "Not a member of this channel."};
        }
        // Without a limit one message is returned. A given limit is forced into 1 to 100, so 0
        // becomes 1 and 500 becomes 100.
        const int limit = request->has_limit() ? std::clamp(request->limit().value(), 1, 100) : 1;
        const bool forward = request->has_forward() && request->forward().value();
        const PeerHistoryPage page = state_.chat().list(*channel, limit, forward, request->cursor());
        for (const PeerMessage& m : page.messages) writeChannelMessage(m, *channel, reply->add_messages());
        reply->set_next_cursor(page.nextCursor);
        return grpc::Status::OK;
    }

    grpc::Status ListFriends(grpc::ServerContext* context, const api::ListFriendsRequest* request,
                             api::FriendList* reply) override {
        if (auto early = begin(context, "ListFriends", {}, {})) return *early;
        std::lock_guard lock(mutex_);
        const auto userId = bearerUser(context);
        if (!userId) return unauthenticated("Auth token invalid");
        // Without a state filter the relations of every state are asked for, blocked users among
        // them.
        const std::optional<int> wanted =
            request->has_state() ? std::optional<int>(request->state().value()) : std::nullopt;
        const int limit = request->has_limit() ? std::clamp(request->limit().value(), 1, 1000) : 1000;
        for (const std::string& other : state_.chat().related(*userId, wanted)) {
            if (reply->friends_size() >= limit) break;
            const PeerAccount* account = state_.accountByUserId(other);
            api::Friend* out = reply->add_friends();
            out->mutable_user()->set_id(other);
            // A related user without an account still gets an entry, with the id but no names.
            if (account != nullptr) {
                out->mutable_user()->set_username(account->username);
                out->mutable_user()->set_display_name(account->displayName);
            }
            out->mutable_state()->set_value(state_.chat().relation(*userId, other).value_or(0));
        }
        return grpc::Status::OK;
    }

    grpc::Status BlockFriends(grpc::ServerContext* context, const api::BlockFriendsRequest* request,
                              google::protobuf::Empty*) override {
        if (auto early = begin(context, "BlockFriends", {}, joined(request->ids()))) return *early;
        std::lock_guard lock(mutex_);
        const auto userId = bearerUser(context);
        if (!userId) return unauthenticated("Auth token invalid");
        // The ids are checked first, so one unknown id, or the caller's own, refuses the whole
        // request before any relation changes.
        for (const std::string& id : request->ids()) {
            if (id == *userId || state_.accountByUserId(id) == nullptr) {
                return {grpc::StatusCode::INVALID_ARGUMENT, "Invalid user ID."};
            }
        }
        for (const std::string& id : request->ids()) {
            // State 3 marks a block and is kept on the caller's side. The other user's relation to
            // the caller is removed, so blocking also ends a friendship from both ends.
            state_.chat().setRelation(*userId, id, 3);
            state_.chat().removeRelation(id, *userId);
        }
        return grpc::Status::OK;
    }

    grpc::Status DeleteFriends(grpc::ServerContext* context, const api::DeleteFriendsRequest* request,
                               google::protobuf::Empty*) override {
        if (auto early = begin(context, "DeleteFriends", {}, joined(request->ids()))) return *early;
        std::lock_guard lock(mutex_);
        const auto userId = bearerUser(context);
        if (!userId) return unauthenticated("Auth token invalid");
        // Just the caller's side is removed. Since a block is stored there too, this call also
        // lifts one.
        for (const std::string& id : request->ids()) state_.chat().removeRelation(*userId, id);
        return grpc::Status::OK;
    }

    // --- the realtime socket's view of the peer ---

    std::optional<RealtimeUser> authenticate(const std::string& token) override {
        // These are the same checks as for a Bearer header, without the prefix. The names come
        // from the token's claims, so a username changed since login shows up after a refresh.
        std::lock_guard lock(mutex_);
        const auto claims = sessionSigner_.verify(token, nowSec());
        if (!claims || revoked(*claims)) return std::nullopt;
        return RealtimeUser{base::json::readString(*claims, "uid").value_or(""),
                            base::json::readString(*claims, "usn").value_or("")};
    }

    // Realtime messages have no header or deadline to record. Unlike begin, this just hands the
    // failure over, and the realtime server has to play it.
    std::optional<InjectedFailure> injectionFor(const std::string& target, const std::string& payload) override {
        std::lock_guard lock(mutex_);
        calls_.push_back(CallRecord{target, {}, {}, std::nullopt, payload});
        return takeInjection({target});
    }

    // The function runs with the mutex held. It must not call authenticate, injectionFor or
    // withState itself, or it would deadlock; nowMs takes no lock and may be used.
    void withState(const std::function<void(PeerState&)>& fn) override {
        std::lock_guard lock(mutex_);
        fn(state_);
    }

    std::int64_t nowMs() override { return config_.nowMs(); }

    // Two ids "a" and "b" become "a,b", and an empty list gives an empty text.
    static std::string joined(const google::protobuf::RepeatedPtrField<std::string>& ids) {
        std::string text;
        for (const std::string& id : ids) text += (text.empty() ? "" : ",") + id;
        return text;
    }

    // --- control from tests ---

    void inject(const std::string& target, InjectedFailure failure, int times) {
        // Failures for one target are played in the order in which they were injected, each as
        // often as its count says.
        std::lock_guard lock(mutex_);
        injections_[target].push_back(Injection{std::move(failure), times});
    }

    void clearInjections() {
        std::lock_guard lock(mutex_);
        injections_.clear();
    }

    void releaseHangs() {
        std::lock_guard lock(mutex_);
        // Parked calls remember the number they started with, so raising it frees those waiting
        // now. A call that parks afterwards waits for the next release.
        ++hangGeneration_;
        hangChanged_.notify_all();
    }

    void stopping() {
        std::lock_guard lock(mutex_);
        // The flag stays set, so a call that reaches a hang after this point ends at once and
        // cannot delay the shutdown.
        stopping_ = true;
        hangChanged_.notify_all();
    }

    int hanging() const {
        // Tests can poll this count to learn that a call has really reached its hang before they
        // release or cancel it.
        std::lock_guard lock(mutex_);
        return hanging_;
    }

    PeerConfig config_;
    TokenSigner sessionSigner_;
    TokenSigner refreshSigner_;
    // Mutable, so that const readers such as hanging can lock it.
    mutable std::mutex mutex_;
    PeerState state_;
    std::vector<CallRecord> calls_;
    std::unique_ptr<grpc::Server> server_;
    // Filled in by gRPC when the server starts; 0 until then.
    int port_ = 0;
    std::unique_ptr<RealtimeServer> realtime_;

private:
    // Token times are in whole seconds while the clock gives milliseconds: 1999 ms is second 1.
    std::int64_t nowSec() const { return config_.nowMs() / 1000; }

    // Records the call and plays an injected failure for it, if any. A value ends the call.
    std::optional<grpc::Status> begin(grpc::ServerContext* context, const std::string& method,
                                      const std::string& function, const std::string& payload,
                                      std::optional<std::string>* forcedReply = nullptr) {
        // The lock ends with this method, so the handler locks again afterwards and other calls
        // may run in between. A unique_lock is needed because the wait below has to give the mutex
        // up.
        std::unique_lock lock(mutex_);
        calls_.push_back(CallRecord{method, function, header(context, "authorization"), remainingMs(context), payload});
        // A failure for the function comes before one for the method. Handlers other than RpcFunc
        // pass an empty function, which is skipped.
        std::optional<InjectedFailure> failure = takeInjection({function, method});
        if (!failure) return std::nullopt;
        switch (failure->kind) {
            case InjectedFailure::Kind::status:
                return grpc::Status(static_cast<grpc::StatusCode>(failure->code), failure->message);
            case InjectedFailure::Kind::reply:
                // The call is not ended here: the handler goes on and decides when to use the
                // payload.
                if (forcedReply != nullptr) *forcedReply = failure->message;
                return std::nullopt;
            case InjectedFailure::Kind::hang:
            case InjectedFailure::Kind::hold: {
                const int generation = hangGeneration_;
                ++hanging_;
                // The wait wakes every 20 ms because a client that cancels does not notify the
                // condition variable. Stopping and releasing do notify it and end the wait sooner.
                while (!stopping_ && generation == hangGeneration_ && !context->IsCancelled()) {
                    hangChanged_.wait_for(lock, std::chrono::milliseconds(20));
                }
                --hanging_;
                // True just when releaseHangs ended the wait. A held call that was cancelled or
                // caught by the shutdown must not go on to change state.
                const bool released = !stopping_ && !context->IsCancelled();
                if (failure->kind == InjectedFailure::Kind::hold && released) return std::nullopt;
                return grpc::Status(grpc::StatusCode::CANCELLED, "hang ended");
            }
        }
        return std::nullopt;
    }

    // The failure injected for the first of the targets that has one; uses one of its times.
    std::optional<InjectedFailure> takeInjection(std::initializer_list<std::string> targets) {
        // The mutex must already be held by the caller, as both begin and injectionFor do. The
        // first target with a queued failure wins, and the others keep theirs.
        for (const std::string& target : targets) {
            if (target.empty()) continue;
            auto it = injections_.find(target);
            if (it == injections_.end() || it->second.empty()) continue;
            Injection& injection = it->second.front();
            // The failure is copied out first, because pop_front destroys the entry that the
            // reference points to.
            InjectedFailure failure = injection.failure;
            if (injection.remaining > 0 && --injection.remaining == 0) it->second.pop_front();
            return failure;
        }
        return std::nullopt;
    }

    bool basicOk(const grpc::ServerContext* context) const {
        // The whole header must equal the one built from the configured key, so a Bearer token
        // never passes here.
        return header(context, "authorization") == nakama::basicAuthorization(QString::fromStdString(config_.serverKey));
    }

    bool revoked(const Json& claims) const {
        return state_.revokedTokens().count(base::json::readString(claims, "tid").value_or("")) > 0;
    }

    // The user of a valid, unexpired and not logged-out Bearer session token.
    std::optional<std::string> bearerUser(const grpc::ServerContext* context) {
        const std::string value = header(context, "authorization");
        static const std::string kPrefix = "Bearer ";
        // The prefix must stand at the very start, capitals and blank included. A Basic header
        // therefore gives no user, which lets RpcFunc try the server key next.
        if (value.rfind(kPrefix, 0) != 0) return std::nullopt;
        const auto claims = sessionSigner_.verify(value.substr(kPrefix.size()), nowSec());
        // A signature can stay valid after logout, so the token id is also looked up among the
        // revoked ones.
        if (!claims || revoked(*claims)) return std::nullopt;
        return base::json::readString(*claims, "uid");
    }

    // The identity token in the session variables must be the identity service's, for this user.
    std::optional<grpc::Status> checkIdentity(const std::string& customId,
                                              const google::protobuf::Map<std::string, std::string>& vars) const {
        const auto it = vars.find("id_token");
        if (it == vars.end()) return unauthenticated("identity token missing");
        const auto identity = readIdentityToken(it->second);
        if (!identity) return unauthenticated("identity token unreadable");
        // Just unsigned tokens are accepted, and just when the configuration allows them. A signed
        // token is refused, as no signature is verified here.
        if (!identity->unsignedToken || !config_.acceptUnsignedIdentityTokens) {
            return unauthenticated("identity token signature not accepted");
        }
        const Json& claims = identity->claims;
        // The subject must equal the custom id of the login, so a token made for one user cannot
        // open another's account.
        if (base::json::readString(claims, "sub").value_or("") != customId) {
            return unauthenticated("identity token names another user");
        }
        // Without a configured project id the audience is not compared.
        if (!config_.identityProjectId.empty() &&
            base::json::readString(claims, "aud").value_or("") != config_.identityProjectId) {
            return unauthenticated("identity token of another project");
        }
        // A token whose expiry equals the current second has expired. A missing expiry reads as 0
        // and is refused in the same way.
        if (base::json::readNumber(claims, "exp").value_or(0) <= static_cast<double>(nowSec())) {
            return unauthenticated("identity token expired");
        }
        return std::nullopt;
    }

    void issue(const PeerAccount& account, const std::map<std::string, std::string>& vars, bool created,
               api::Session* reply) {
        Json vrs = Json::object();
        for (const auto& [key, value] : vars) vrs[key] = value;
        const std::int64_t now = nowSec();
        // Called once per token, so each gets its own id and lifetime while user, variables and
        // issue time are the same. With now at 1000 and a lifetime of 60, the expiry is 1060.
        auto claims = [&](std::int64_t lifetime) {
            return Json{{"tid", randomHex(16)}, {"uid", account.userId}, {"usn", account.username},
                        {"vrs", vrs},           {"exp", now + lifetime}, {"iat", now}};
        };
        reply->set_created(created);
        reply->set_token(sessionSigner_.sign(claims(config_.sessionLifetimeSec)));
        reply->set_refresh_token(refreshSigner_.sign(claims(config_.refreshLifetimeSec)));
    }

    // Keyed by method name, function id or realtime target, with the oldest failure in front.
    std::map<std::string, std::deque<Injection>> injections_;
    std::condition_variable hangChanged_;
    int hangGeneration_ = 0;
    int hanging_ = 0;
    bool stopping_ = false;
};

GameServerPeer::GameServerPeer(PeerConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}

// The servers must be down before impl_ is destroyed, because their threads call into it.
GameServerPeer::~GameServerPeer() { stop(); }

// Port 0 lets the system choose a free port, which port() then reports. The server listens on the
// loopback address alone, and a failed bind gives false.
bool GameServerPeer::start(int port) {
    grpc::ServerBuilder builder;
    builder.AddListeningPort("127.0.0.1:" + std::to_string(port), grpc::InsecureServerCredentials(), &impl_->port_);
    builder.RegisterService(impl_.get());
    impl_->server_ = builder.BuildAndStart();
    return impl_->server_ != nullptr && impl_->port_ > 0;
}

// Parked calls are woken before Shutdown, since it waits for running handlers. Calls still open
// after two seconds are cancelled, and Wait returns when the handlers are done. A second stop
// finds no gRPC server and returns early, so the destructor may follow an explicit stop.
void GameServerPeer::stop() {
    if (impl_->realtime_) impl_->realtime_->stop();
    if (!impl_->server_) return;
    impl_->stopping();
    impl_->server_->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(2));
    impl_->server_->Wait();
    impl_->server_.reset();
}

int GameServerPeer::port() const { return impl_->port_; }

bool GameServerPeer::startRealtime(int port, std::optional<RealtimeTls> tls) {
    // The realtime server gets a reference to the same Impl, so both see the same accounts, chat
    // and injections. It can be started without the gRPC server.
    impl_->realtime_ = std::make_unique<RealtimeServer>(*impl_);
    return impl_->realtime_->start(port, std::move(tls));
}

int GameServerPeer::realtimePort() const { return impl_->realtime_ ? impl_->realtime_->port() : 0; }

void GameServerPeer::dropRealtimeConnections() {
    // Without a started realtime server this does nothing, and the same holds for the two frame
    // methods below.
    if (impl_->realtime_) impl_->realtime_->dropConnections();
}

void GameServerPeer::sendRawRealtimeFrame(const QByteArray& frame) {
    if (impl_->realtime_) impl_->realtime_->sendRawToAll(frame);
}

void GameServerPeer::greetRealtimeConnectionsWith(const QByteArray& frame) {
    if (impl_->realtime_) impl_->realtime_->greetWith(frame);
}

int GameServerPeer::realtimeConnections() const {
    return impl_->realtime_ ? impl_->realtime_->connections() : 0;
}

std::vector<std::string> GameServerPeer::reports() const {
    // The list is copied while the lock is held, so the test can go through it while calls keep
    // coming in.
    std::lock_guard lock(impl_->mutex_);
    return impl_->state_.reports();
}

std::vector<std::string> GameServerPeer::blockedBy(const std::string& userId) const {
    std::lock_guard lock(impl_->mutex_);
    // 3 is the state that BlockFriends stores.
    return impl_->state_.chat().related(userId, 3);
}

std::vector<std::string> GameServerPeer::roomContents(const std::string& roomName) const {
    std::lock_guard lock(impl_->mutex_);
    std::vector<std::string> contents;
    for (const PeerMessage& m : impl_->state_.chat().room(roomName).messages) contents.push_back(m.content);
    return contents;
}
const PeerConfig& GameServerPeer::config() const { return impl_->config_; }

void GameServerPeer::setBootCheck(BootCheckPolicy policy) {
    // Server functions read the configuration under this mutex, so the policy can be swapped while
    // the server runs. A function already running finishes with the old one.
    std::lock_guard lock(impl_->mutex_);
    impl_->config_.bootCheck = std::move(policy);
}

void GameServerPeer::inject(const std::string& target, InjectedFailure failure, int times) {
    impl_->inject(target, std::move(failure), times);
}
void GameServerPeer::clearInjections() { impl_->clearInjections(); }
void GameServerPeer::releaseHangs() { impl_->releaseHangs(); }
int GameServerPeer::hangingCalls() const { return impl_->hanging(); }

std::vector<CallRecord> GameServerPeer::calls() const {
    std::lock_guard lock(impl_->mutex_);
    return impl_->calls_;
}

std::vector<CallRecord> GameServerPeer::callsTo(const std::string& target) const {
    std::vector<CallRecord> matching;
    // calls() returns a copy, so moving entries out of it leaves the recorded list intact. An RPC
    // is found both by "RpcFunc" and by its function id.
    for (CallRecord& call : calls()) {
        if (call.method == target || call.function == target) matching.push_back(std::move(call));
    }
    return matching;
}

void GameServerPeer::clearCalls() {
    std::lock_guard lock(impl_->mutex_);
    impl_->calls_.clear();
}

void GameServerPeer::putObject(const StoredObject& object) {
    // This bypasses the JSON, version and ownership checks of WriteStorageObjects, so a test can
    // set up any object for any user.
    std::lock_guard lock(impl_->mutex_);
    impl_->state_.putObject(object);
}

std::optional<StoredObject> GameServerPeer::object(const std::string& collection, const std::string& key,
                                                   const std::string& userId) const {
    std::lock_guard lock(impl_->mutex_);
    // The read permission is not looked at, so tests also see objects that clients cannot.
    const PeerObject* found = impl_->state_.object({collection, key, userId});
    if (found == nullptr) return std::nullopt;
    return found->object;
}

int GameServerPeer::writesOf(const std::string& collection, const std::string& key, const std::string& userId) const {
    std::lock_guard lock(impl_->mutex_);
    const PeerObject* found = impl_->state_.object({collection, key, userId});
    // An object that does not exist counts as 0 writes.
    return found == nullptr ? 0 : found->writes;
}

std::optional<std::string> GameServerPeer::userIdOf(const std::string& customId) const {
    std::lock_guard lock(impl_->mutex_);
    bool created = false;
    // Creation is switched off, so asking about an unknown user does not add an account.
    const PeerAccount* account = impl_->state_.account(customId, false, &created);
    if (account == nullptr) return std::nullopt;
    return account->userId;
}

std::optional<std::string> GameServerPeer::displayNameOf(const std::string& userId) const {
    std::lock_guard lock(impl_->mutex_);
    const PeerAccount* account = impl_->state_.accountByUserId(userId);
    if (account == nullptr) return std::nullopt;
    return account->displayName;
}

std::vector<std::string> GameServerPeer::issuedNonces() const {
    std::lock_guard lock(impl_->mutex_);
    return impl_->state_.nonces();
}

void GameServerPeer::holdExpedition(const std::string& characterId, std::int64_t startedAtMs) {
    std::lock_guard lock(impl_->mutex_);
    // An earlier start time for the same character is replaced. A time in the past makes the
    // expedition look as if it had been running since then.
    impl_->state_.expeditionStarts()[characterId] = startedAtMs;
}

std::string GameServerPeer::unsignedIdentityToken(const std::string& userId, const std::string& projectId,
                                                  std::int64_t expirySec) {
    // Tokens use the URL form of Base64 without padding, so the plain form would not do here.
    auto part = [](const QByteArray& bytes) {
        return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString();
    };
    // The subject has to match the custom id used at login, and the expiry is in seconds, not
    // milliseconds.
    const Json claims{{"sub", userId}, {"user_id", userId}, {"aud", projectId}, {"exp", expirySec}};
    // The closing dot leaves the third part, the signature, empty, as the format of an unsigned
    // token requires.
    return part(R"({"alg":"none","typ":"JWT"})") + "." + part(base::json::dumpBytes(claims)) + ".";
}

}  // namespace game_server_peer
