#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game_server_peer {

/// How "boot_check" answers: a compatibility number below `minCompat` must update, one below
/// `recommendCompat` is advised to; a `status` set ("force_update", "recommend_update" or "ok") is every
/// client's, whatever its number.
struct BootCheckPolicy {
    std::string status;
    int minCompat = 0;
    int recommendCompat = 0;
    int latestCompat = 1010;
    std::string storeUrl;
    std::string noticeMessage;
    std::string serverBuild = "peer-1";
};

/// What "deepseek_config" answers: the chat-completion service the client is to use.
struct ChatCompletionSettings {
    bool ok = true;
    bool enabled = false;
    std::string apiKey;
    std::string model = "peer-chat";
    std::string endpoint;  // left out of the reply when empty
};

struct PeerConfig {
    /// The key the Basic authorization of authentication and refresh must carry.
    std::string serverKey = "0123456789abcdef0123456789abcdef";
    /// The identity service's project: the "aud" an identity token must name; empty accepts any.
    std::string identityProjectId;
    /// Accept unsigned identity tokens, as the local identity emulator issues them. Signed tokens
    /// cannot be checked here and are refused.
    bool acceptUnsignedIdentityTokens = true;
    /// The zone server an enter ticket points at.
    std::string zoneUdpAddr = "127.0.0.1:0";
    std::int64_t sessionLifetimeSec = 3600;
    std::int64_t refreshLifetimeSec = 7 * 24 * 3600;
    BootCheckPolicy bootCheck;
    ChatCompletionSettings chatCompletion;
    /// Wall clock in ms since the epoch; the system clock when empty.
    std::function<std::int64_t()> nowMs;
    /// Characters an account gets when it is created, by the account's custom id (local play's player).
    std::map<std::string, std::string> startingCharacters;
};

/// What the peer saw of one call.
struct CallRecord {
    std::string method;    // "RpcFunc", "ReadStorageObjects", ...
    std::string function;  // the server function's id for RpcFunc, else empty
    std::string authorization;
    /// Time left until the call's deadline when it arrived, in ms; none without a deadline.
    std::optional<std::int64_t> deadlineMs;
    std::string payload;  // the server function's payload text
};

/// A failure the peer plays instead of handling a call.
struct InjectedFailure {
    enum class Kind { status, hang, reply, hold };
    Kind kind = Kind::status;
    int code = 0;          // gRPC status code for `status`
    std::string message;   // status message, or the reply's payload text for `reply`

    /// Answers with this gRPC status (14 UNAVAILABLE, 16 UNAUTHENTICATED, ...) and message.
    static InjectedFailure status(int code, std::string message = "injected");
    /// A server function refuses with this text (status INVALID_ARGUMENT).
    static InjectedFailure refusal(std::string text);
    /// Never answers until released, the peer stops, or the caller gives up.
    static InjectedFailure hang();
    /// A server function answers with this payload text as it is (empty: no payload).
    static InjectedFailure reply(std::string payload);
    /// Waits like a hang, then handles the call as usual once released (something else can happen
    /// while the call is under way).
    static InjectedFailure hold();
};

/// The certificate and key (PEM) the realtime socket serves TLS with.
struct RealtimeTls {
    std::string certificatePem;
    std::string privateKeyPem;
};

struct StoredObject {
    std::string collection;
    std::string key;
    std::string userId;
    std::string value;
    int permissionRead = 1;
    int permissionWrite = 1;
};

/// A game server on 127.0.0.1 with a port chosen by the system. Calls are served on gRPC threads;
/// every public operation is safe from any thread.
class GameServerPeer {
public:
    explicit GameServerPeer(PeerConfig config = {});
    ~GameServerPeer();
    GameServerPeer(const GameServerPeer&) = delete;
    GameServerPeer& operator=(const GameServerPeer&) = delete;

    /// Starts listening; false when the port could not be bound.
    bool start(int port = 0);
    void stop();
    int port() const;
    const PeerConfig& config() const;
    /// Answers "boot_check" by this policy from now on.
    void setBootCheck(BootCheckPolicy policy);

    /// Plays `failure` for the next `times` calls of `target` (a method such as "ReadStorageObjects"
    /// or a server function id such as "character_list"); times < 0: for every call.
    void inject(const std::string& target, InjectedFailure failure, int times = 1);
    void clearInjections();
    /// Lets every hung call go on (they then fail with CANCELLED; held calls are handled).
    void releaseHangs();
    /// Number of calls hanging or held right now.
    int hangingCalls() const;

    /// Starts the realtime socket (chat channels) on 127.0.0.1, plain or with TLS; false when the
    /// port could not be bound. Its requests are recorded and take injections under their envelope
    /// kinds ("channel_join", "channel_message_send", "channel_message_update", ...): a status
    /// failure answers with an error envelope, a hang never answers.
    bool startRealtime(int port = 0, std::optional<RealtimeTls> tls = std::nullopt);
    int realtimePort() const;
    /// Closes every realtime connection from the server's side.
    void dropRealtimeConnections();
    /// Sends `frame` as one binary message, as it stands, on every realtime connection.
    void sendRawRealtimeFrame(const QByteArray& frame);
    /// Sends `frame` as it stands to every realtime connection as soon as it is accepted, until set
    /// again (empty: nothing), as a server whose every frame is hostile would.
    void greetRealtimeConnectionsWith(const QByteArray& frame);
    int realtimeConnections() const;
    /// The payload texts of the reports received through "chat_report".
    std::vector<std::string> reports() const;
    /// The users `userId` has blocked, in the order blocked.
    std::vector<std::string> blockedBy(const std::string& userId) const;
    /// The message contents of a room, oldest first.
    std::vector<std::string> roomContents(const std::string& roomName) const;

    std::vector<CallRecord> calls() const;
    std::vector<CallRecord> callsTo(const std::string& target) const;
    void clearCalls();

    /// Stores an object directly, as another service of the server would.
    void putObject(const StoredObject& object);
    std::optional<StoredObject> object(const std::string& collection, const std::string& key,
                                       const std::string& userId) const;
    /// Number of writes of one object so far.
    int writesOf(const std::string& collection, const std::string& key, const std::string& userId) const;

    /// The user id of a custom id's account, when it exists.
    std::optional<std::string> userIdOf(const std::string& customId) const;
    std::optional<std::string> displayNameOf(const std::string& userId) const;
    /// The nonces of the enter tickets issued so far.
    std::vector<std::string> issuedNonces() const;
    /// An offline expedition of a character, running since `startedAtMs` (peer time), as a run of the
    /// program that closed while the character was away leaves one; the next "dispatch_claim" ends it.
    void holdExpedition(const std::string& characterId, std::int64_t startedAtMs);

    /// Identity tokens as the local identity emulator makes them (unsigned), for tests.
    static std::string unsignedIdentityToken(const std::string& userId, const std::string& projectId,
                                             std::int64_t expirySec);

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace game_server_peer
