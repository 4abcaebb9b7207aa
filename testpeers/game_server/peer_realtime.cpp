/*
 * Serves chat over websockets from a worker object on its own thread. A connection is let in by
 * its token; each frame it then sends is parsed, checked against the injected failures and carried
 * out inside the backend's withState, which ends in a reply to the sender and, for messages, a
 * delivery to the connections that joined the channel. The outer class holds no connection itself:
 * its calls are queued to the worker and wait for the result. start comes before the other calls,
 * which do nothing without a worker, and stop takes the thread down again.
 */
#include "game_server/peer_realtime.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QThread>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>
#include <map>
#include <set>

#include "base/json.h"
#include "game_server/peer_state.h"
#include "game_server/peer_tokens.h"
#include "game_server/peer_wire.h"
#include "nakama_realtime.pb.h"

namespace game_server_peer {

namespace {

namespace rt = ::nakama::realtime;

// Error codes of the realtime API.
constexpr int kRuntimeException = 0;
constexpr int kUnrecognizedPayload = 1;
constexpr int kBadInput = 3;
constexpr int kBlocked = 3;  // the friend relation of a block

// What the server remembers of one socket. The set holds ids of joined channels: it decides who
// may send or change messages there and who receives deliveries. It goes away with the socket, so
// a client that reconnects has to join again.
struct Connection {
    RealtimeUser user;
    std::string sessionId;
    std::set<std::string> channels;
};

// Fills the ack from the message as it stands after the change, so the code and the times match
// what the members are sent. The content is not part of it.
void writeAck(const PeerMessage& m, const PeerChannel& channel, rt::ChannelMessageAck* ack) {
    ack->set_channel_id(m.channelId);
    ack->set_message_id(m.messageId);
    ack->mutable_code()->set_value(m.code);
    ack->set_username(m.username);
    setTimestamp(ack->mutable_create_time(), m.createMs);
    setTimestamp(ack->mutable_update_time(), m.updateMs);
    ack->mutable_persistent()->set_value(true);
    ack->set_room_name(channel.roomName);
    ack->set_user_id_one(channel.userIdOne);
    ack->set_user_id_two(channel.userIdTwo);
}

// Message content has to be a JSON object: "{}" passes, while "[]", a bare string and text that
// does not parse are turned down.
bool isJsonObject(const std::string& text) {
    const auto parsed = base::json::parse(text);
    return parsed && parsed->is_object();
}

/// The request kinds the peer serves, by the name failures are injected under.
const char* requestKind(rt::Envelope::MessageCase body) {
    // The names are what injectionFor is asked with, so renaming one detaches the failures set up
    // under it. The default also covers an envelope with no message set, and null makes handle
    // answer with an error. A new kind needs a case both here and in dispatch.
    switch (body) {
    case rt::Envelope::kChannelJoin: return "channel_join";
    case rt::Envelope::kChannelLeave: return "channel_leave";
    case rt::Envelope::kChannelMessageSend: return "channel_message_send";
    case rt::Envelope::kChannelMessageUpdate: return "channel_message_update";
    case rt::Envelope::kChannelMessageRemove: return "channel_message_remove";
    default: return nullptr;
    }
}

}  // namespace

/// Lives on the server's thread; everything it does runs there.
class RealtimeServer::Worker : public QObject {
public:
    // Runs on the thread that calls start, before the move to the new thread; the socket server is
    // therefore left to listen.
    explicit Worker(RealtimeBackend& backend) : backend_(backend) {}

    // Gives the bound port, or 0 on failure. With port 0 the system picks a free one, which is why
    // the number is read back from the server. The server is created here and not in the
    // constructor because a QObject child has to be made on its parent's thread.
    int listen(int port, const std::optional<RealtimeTls>& tls) {
        const auto mode = tls ? QWebSocketServer::SecureMode : QWebSocketServer::NonSecureMode;
        server_ = new QWebSocketServer(QStringLiteral("virnak-peer"), mode, this);
        if (tls) {
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.setLocalCertificate(QSslCertificate(QByteArray::fromStdString(tls->certificatePem)));
            // The key is read as RSA in PEM form, so a key of another algorithm does not load.
            ssl.setPrivateKey(QSslKey(QByteArray::fromStdString(tls->privateKeyPem), QSsl::Rsa));
            // Clients are not asked for a certificate of their own.
            ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
            server_->setSslConfiguration(ssl);
        }
        connect(server_, &QWebSocketServer::newConnection, this, [this] { accept(); });
        if (!server_->listen(QHostAddress::LocalHost, quint16(port))) return 0;
        return server_->serverPort();
    }

    /// Ends every connection and the listening socket, here and now.
    void shutDown() {
        for (QWebSocket* socket : sockets()) {
            // Cut the worker's handlers first: abort can emit disconnected, whose handler would
            // erase the entry and schedule a deletion of a socket that is deleted by hand just
            // below.
            QObject::disconnect(socket, nullptr, this, nullptr);
            socket->abort();
            delete socket;
        }
        connections_.clear();
        // Deleted here because the server belongs to this thread. The null pointer marks that
        // nothing is listening any more.
        delete server_;
        server_ = nullptr;
    }

    void dropAll() {
        // Works on a list apart from the map: closing can emit disconnected, and its handler
        // erases from connections_, which would invalidate an iterator over the map. The entries
        // go as the sockets report the disconnect, so count may lag behind this call.
        for (QWebSocket* socket : std::vector<QWebSocket*>(sockets())) socket->close();
    }

    void sendRaw(const QByteArray& frame) {
        for (QWebSocket* socket : std::vector<QWebSocket*>(sockets())) socket->sendBinaryMessage(frame);
    }

    // Affects connections accepted from now on; those already open get nothing.
    void setGreeting(const QByteArray& frame) { greeting_ = frame; }

    int count() const { return int(connections_.size()); }

private:
    // Returns a new list, so callers may close or delete sockets while they walk it.
    std::vector<QWebSocket*> sockets() const {
        std::vector<QWebSocket*> list;
        for (const auto& [socket, connection] : connections_) list.push_back(socket);
        return list;
    }

    void accept() {
        // One signal may stand for several waiting connections, so the queue is drained until it
        // gives null.
        while (QWebSocket* socket = server_->nextPendingConnection()) {
            // The server owns a pending socket at first; the worker takes it over, so its lifetime
            // no longer hangs on the server's.
            socket->setParent(this);
            const QUrlQuery query(socket->requestUrl());
            const auto user = backend_.authenticate(query.queryItemValue(QStringLiteral("token")).toStdString());
            // Only the protobuf form is served: a client asking for another is refused at the door.
            if (!user || query.queryItemValue(QStringLiteral("format")) != QStringLiteral("protobuf")) {
                // A wrong format gets the same close code and text as a bad token. The socket
                // never enters connections_, so it is not counted and receives no deliveries.
                socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Auth token invalid"));
                socket->deleteLater();
                continue;
            }
            // Registered before the handlers are connected and the greeting is sent, so the entry
            // exists by the time a frame is handled.
            connections_[socket] = Connection{*user, randomHex(8), {}};
            connect(socket, &QWebSocket::binaryMessageReceived, this,
                    [this, socket](const QByteArray& frame) { handle(socket, frame); });
            connect(socket, &QWebSocket::disconnected, this, [this, socket] {
                connections_.erase(socket);
                // Deleted later, not now, because this runs inside a signal of that very socket.
                socket->deleteLater();
            });
            if (!greeting_.isEmpty()) socket->sendBinaryMessage(greeting_);
        }
    }

    void send(QWebSocket* socket, const rt::Envelope& envelope) {
        const std::string bytes = envelope.SerializeAsString();
        socket->sendBinaryMessage(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }

    // The client matches an answer to its request by the cid, so it is echoed unchanged.
    static rt::Envelope replyTo(const std::string& cid) {
        rt::Envelope envelope;
        envelope.set_cid(cid);
        return envelope;
    }

    void error(QWebSocket* socket, const std::string& cid, int code, const std::string& message) {
        rt::Envelope envelope = replyTo(cid);
        envelope.mutable_error()->set_code(code);
        envelope.mutable_error()->set_message(message);
        send(socket, envelope);
    }

    // The frame is built once and sent as it is to each member. The sender is a member too, so it
    // receives its own message in addition to the ack.
    void broadcast(const PeerMessage& message, const PeerChannel& channel) {
        const QByteArray frame = channelMessageFrame(message, channel);
        for (const auto& [socket, connection] : connections_) {
            if (connection.channels.count(channel.id) > 0) socket->sendBinaryMessage(frame);
        }
    }

    void handle(QWebSocket* socket, const QByteArray& frame) {
        rt::Envelope envelope;
        if (!envelope.ParseFromArray(frame.constData(), static_cast<int>(frame.size()))) {
            // The cid is empty because none could be read from a frame that did not parse.
            return error(socket, {}, kUnrecognizedPayload, "Could not read the message.");
        }
        const char* kind = requestKind(envelope.message_case());
        if (kind == nullptr) return error(socket, envelope.cid(), kUnrecognizedPayload, "Unrecognized message.");
        // Asked after the kind is known and before anything changes: an injected failure leaves
        // the chat untouched, and unrecognized messages do not reach the backend.
        if (const auto failure = backend_.injectionFor(kind, envelope.ShortDebugString())) {
            if (failure->kind == InjectedFailure::Kind::status) {
                // Code 3 is passed on and any other becomes the runtime exception: an injected 13
                // goes out as 0.
                error(socket, envelope.cid(), failure->code == kBadInput ? kBadInput : kRuntimeException,
                      failure->message);
            }
            return;  // a hang never answers
        }
        dispatch(socket, envelope);
    }

    void dispatch(QWebSocket* socket, const rt::Envelope& request) {
        Connection& connection = connections_[socket];
        const std::string& cid = request.cid();
        // The whole request, replies included, runs inside withState, so lookups and changes are
        // one step for others using the state. The helpers take the state as an argument and must
        // not call withState again.
        backend_.withState([&](PeerState& state) {
            switch (request.message_case()) {
            case rt::Envelope::kChannelJoin: return join(socket, cid, connection, state, request.channel_join());
            case rt::Envelope::kChannelLeave:
                // Leaving a channel that was never joined erases nothing and is still confirmed,
                // with an envelope that carries only the cid.
                connection.channels.erase(request.channel_leave().channel_id());
                return send(socket, replyTo(cid));
            case rt::Envelope::kChannelMessageSend: {
                const auto& body = request.channel_message_send();
                return sendMessage(socket, cid, connection, state, body.channel_id(), body.content());
            }
            case rt::Envelope::kChannelMessageUpdate: {
                const auto& body = request.channel_message_update();
                return changeMessage(socket, cid, connection, state.chat(), body.channel_id(), body.message_id(),
                                     &body.content());
            }
            case rt::Envelope::kChannelMessageRemove: {
                const auto& body = request.channel_message_remove();
                return changeMessage(socket, cid, connection, state.chat(), body.channel_id(), body.message_id(),
                                     nullptr);
            }
            default: return;
            }
        });
    }

    /// The channel `id` when this connection has joined it; otherwise answers the error and gives none.
    PeerChannel* joined(QWebSocket* socket, const std::string& cid, const Connection& connection, PeerChat& chat,
                        const std::string& id) {
        // An unknown channel and one not joined give the same answer. Callers just return on null,
        // since the error has already been sent.
        PeerChannel* channel = chat.channel(id);
        if (channel == nullptr || connection.channels.count(channel->id) == 0) {
            error(socket, cid, kBadInput, "Must join channel before sending messages.");
            return nullptr;
        }
        return channel;
    }

    void acknowledge(QWebSocket* socket, const std::string& cid, const PeerMessage& message,
                     const PeerChannel& channel) {
        rt::Envelope envelope = replyTo(cid);
        writeAck(message, channel, envelope.mutable_channel_message_ack());
        send(socket, envelope);
    }

    /// A message carries the sender's user name as the account has it now: the one in the session's
    /// token was the account's when the session began.
    static std::string usernameOf(PeerState& state, const Connection& connection) {
        const PeerAccount* account = state.accountByUserId(connection.user.userId);
        return account != nullptr ? account->username : connection.user.username;
    }

    void sendMessage(QWebSocket* socket, const std::string& cid, const Connection& connection, PeerState& state,
                     const std::string& channelId, const std::string& content) {
        PeerChat& chat = state.chat();
        PeerChannel* channel = joined(socket, cid, connection, chat, channelId);
        if (channel == nullptr) return;
        if (!isJsonObject(content)) return error(socket, cid, kBadInput, "Invalid message content.");
        // Two users of whom one has blocked the other exchange no direct messages (the refusal avoids
        // the word a client reads as a word filter).
        if (!channel->userIdOne.empty()) {
            const std::string& self = connection.user.userId;
            const std::string& other = channel->userIdOne == self ? channel->userIdTwo : channel->userIdOne;
            if (chat.relation(other, self) == kBlocked || chat.relation(self, other) == kBlocked)
                return error(socket, cid, kBadInput, "Direct messages are not allowed between these users.");
        }
        const std::int64_t now = backend_.nowMs();
        // The channel id is left empty here, and the ack and the delivery use the message that
        // append returns, not this one. Code 0 marks a new message, where changeMessage uses 1 for
        // an update and 2 for a removal.
        const PeerMessage stored = chat.append(*channel, PeerMessage{{}, randomHex(16), 0, connection.user.userId,
                                                                     usernameOf(state, connection), content, now, now});
        // The ack goes out before the delivery, so the sender learns the message id before its own
        // copy arrives.
        acknowledge(socket, cid, stored, *channel);
        broadcast(stored, *channel);
    }

    /// Updates the message to `content`, or removes it when there is none.
    void changeMessage(QWebSocket* socket, const std::string& cid, const Connection& connection, PeerChat& chat,
                       const std::string& channelId, const std::string& messageId, const std::string* content) {
        PeerChannel* channel = joined(socket, cid, connection, chat, channelId);
        if (channel == nullptr) return;
        PeerMessage* message = chat.message(*channel, messageId);
        if (message == nullptr) return error(socket, cid, kBadInput, "Message not found.");
        // Ownership is decided by user id, not by name, so a renamed account can still change its
        // older messages. It is checked before the content.
        if (message->senderId != connection.user.userId) {
            return error(socket, cid, kBadInput, "Message does not belong to the sender.");
        }
        const std::int64_t now = backend_.nowMs();
        if (content != nullptr) {
            if (!isJsonObject(*content)) return error(socket, cid, kBadInput, "Invalid message content.");
            message->content = *content;
            message->updateMs = now;
            // The code is set on a copy: the stored message takes the new content and time but
            // keeps its own code, while the ack and the delivery say 1.
            PeerMessage update = *message;
            update.code = 1;
            acknowledge(socket, cid, update, *channel);
            return broadcast(update, *channel);
        }
        // Copied before the removal, because `message` points into the chat and must not be read
        // once it is gone. The copy carries an empty object in place of the old text.
        PeerMessage removal = *message;
        removal.code = 2;
        removal.content = "{}";
        removal.updateMs = now;
        chat.remove(*channel, removal.messageId);
        acknowledge(socket, cid, removal, *channel);
        broadcast(removal, *channel);
    }

    void join(QWebSocket* socket, const std::string& cid, Connection& connection, PeerState& state,
              const rt::ChannelJoin& body) {
        const std::string& target = body.target();
        PeerChannel* channel = nullptr;
        // Types 0 and 1 both open the room named by the target. Type 2 needs another existing
        // account: a direct channel with oneself or with an unknown user ends in the error below.
        if ((body.type() == 0 || body.type() == 1) && !target.empty()) {
            channel = &state.chat().room(target);
        } else if (body.type() == 2 && target != connection.user.userId && state.accountByUserId(target) != nullptr) {
            channel = &state.chat().direct(connection.user.userId, target);
        }
        if (channel == nullptr) return error(socket, cid, kBadInput, "Invalid channel target or type.");
        // A set, so joining the same channel twice neither doubles the deliveries nor fails.
        connection.channels.insert(channel->id);
        rt::Envelope envelope = replyTo(cid);
        rt::Channel* reply = envelope.mutable_channel();
        reply->set_id(channel->id);
        reply->mutable_self()->set_user_id(connection.user.userId);
        reply->mutable_self()->set_session_id(connection.sessionId);
        reply->mutable_self()->set_username(usernameOf(state, connection));
        reply->set_room_name(channel->roomName);
        reply->set_user_id_one(channel->userIdOne);
        reply->set_user_id_two(channel->userIdTwo);
        send(socket, envelope);
    }

    // Held by reference, so the backend has to outlive the worker.
    RealtimeBackend& backend_;
    QWebSocketServer* server_ = nullptr;
    // Touched on the worker's thread alone, which is why it has no lock. An entry lasts from
    // acceptance until the socket disconnects or the server shuts down.
    std::map<QWebSocket*, Connection> connections_;
    QByteArray greeting_;
};

namespace {
/// Runs `fn` on the worker's thread and waits for it.
template <typename Fn>
void onWorker(QObject* worker, Fn fn) {
    // Blocking is what lets callers capture locals by reference and read results right after. The
    // worker's event loop must be running, and the call must not come from the worker's own
    // thread, where it would wait for itself. A caller holding the lock behind withState could
    // also wait forever, if the worker is waiting for that lock.
    QMetaObject::invokeMethod(worker, fn, Qt::BlockingQueuedConnection);
}
}  // namespace

RealtimeServer::RealtimeServer(RealtimeBackend& backend) : backend_(backend) {}

RealtimeServer::~RealtimeServer() { stop(); }

bool RealtimeServer::start(int port, std::optional<RealtimeTls> tls) {
    auto* thread = new QThread();
    worker_ = std::make_unique<Worker>(backend_);
    // Possible because the worker has no parent; Qt does not move an object that has one.
    worker_->moveToThread(thread);
    thread->start();
    // The thread must already be started, as the queued call waits for its event loop. After a
    // false result the worker and its thread still exist until stop.
    onWorker(worker_.get(), [&] { port_ = worker_->listen(port, tls); });
    return port_ > 0;
}

void RealtimeServer::stop() {
    // Makes a second stop harmless, such as the destructor's after an explicit one.
    if (!worker_) return;
    QThread* thread = worker_->thread();
    onWorker(worker_.get(), [&] {
        worker_->shutDown();
        // An object can only be moved away by the thread it lives on, so this is done inside the
        // worker's call. Detached from any thread, the worker can then be destroyed by the caller.
        worker_->moveToThread(nullptr);
    });
    thread->quit();
    // A QThread must not be destroyed while it runs, so wait for it to end before the delete.
    thread->wait();
    delete thread;
    worker_.reset();
    port_ = 0;
}

void RealtimeServer::dropConnections() {
    if (worker_) onWorker(worker_.get(), [&] { worker_->dropAll(); });
}

void RealtimeServer::sendRawToAll(const QByteArray& frame) {
    if (worker_) onWorker(worker_.get(), [&] { worker_->sendRaw(frame); });
}

void RealtimeServer::greetWith(const QByteArray& frame) {
    // Without a worker the frame is dropped, not kept for later, so set the greeting after start.
    if (worker_) onWorker(worker_.get(), [&] { worker_->setGreeting(frame); });
}

// Gives 0 when the server is not running.
int RealtimeServer::connections() const {
    int count = 0;
    if (worker_) onWorker(worker_.get(), [&] { count = worker_->count(); });
    return count;
}

}  // namespace game_server_peer
