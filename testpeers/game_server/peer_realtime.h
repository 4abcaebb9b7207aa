#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game_server/game_server_peer.h"

namespace game_server_peer {

class PeerState;

/// The user a session token names.
struct RealtimeUser {
    std::string userId;
    std::string username;
};

/// What the realtime server needs of the peer: token checks, the injected failures, and its state
/// under the peer's lock.
class RealtimeBackend {
public:
    virtual ~RealtimeBackend() = default;
    virtual std::optional<RealtimeUser> authenticate(const std::string& token) = 0;
    /// Records the request (`target` is the envelope's kind, such as "channel_join") and gives the
    /// failure injected for it, if any.
    virtual std::optional<InjectedFailure> injectionFor(const std::string& target, const std::string& payload) = 0;
    virtual void withState(const std::function<void(PeerState&)>& fn) = 0;
    virtual std::int64_t nowMs() = 0;
};

/// The realtime socket of the peer: a websocket server on 127.0.0.1 on a thread of its own, speaking
/// the protobuf envelopes (binary messages) of chat channels (join, leave, send, update, remove, delivery to every member).
class RealtimeServer {
public:
    explicit RealtimeServer(RealtimeBackend& backend);
    ~RealtimeServer();
    RealtimeServer(const RealtimeServer&) = delete;
    RealtimeServer& operator=(const RealtimeServer&) = delete;

    /// Starts listening, with TLS when given; false when the port could not be bound.
    bool start(int port, std::optional<RealtimeTls> tls);
    void stop();
    int port() const { return port_; }
    /// Closes every open connection, as a server restart would.
    void dropConnections();
    /// Sends `frame` as one binary message to every open connection, as it stands (for hostile-peer tests).
    void sendRawToAll(const QByteArray& frame);
    /// Sends `frame` to each connection as soon as it is accepted (empty: nothing).
    void greetWith(const QByteArray& frame);
    int connections() const;

    class Worker;

private:
    RealtimeBackend& backend_;
    std::unique_ptr<Worker> worker_;
    int port_ = 0;
};

}  // namespace game_server_peer
