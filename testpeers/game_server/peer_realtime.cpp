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
#include "nakama/realtime_envelope.h"

namespace game_server_peer {

namespace {

using base::json::Json;

// Error codes of the realtime API.
constexpr int kRuntimeException = 0;
constexpr int kBadInput = 3;
constexpr int kBlocked = 3;  // the friend relation of a block

struct Connection {
    RealtimeUser user;
    std::string sessionId;
    std::set<std::string> channels;
};

nakama::ChannelMessage toWire(const PeerMessage& m, const PeerChannel& channel) {
    nakama::ChannelMessage wire;
    wire.channelId = QString::fromStdString(m.channelId);
    wire.messageId = QString::fromStdString(m.messageId);
    wire.code = m.code;
    wire.senderId = QString::fromStdString(m.senderId);
    wire.username = QString::fromStdString(m.username);
    wire.content = QString::fromStdString(m.content);
    wire.createTimeMs = m.createMs;
    wire.updateTimeMs = m.updateMs;
    wire.persistent = true;
    wire.roomName = QString::fromStdString(channel.roomName);
    wire.userIdOne = QString::fromStdString(channel.userIdOne);
    wire.userIdTwo = QString::fromStdString(channel.userIdTwo);
    return wire;
}

Json ackOf(const PeerMessage& m, const PeerChannel& channel) {
    return Json{{"channel_id", m.channelId},
                {"message_id", m.messageId},
                {"code", m.code},
                {"username", m.username},
                {"create_time", nakama::formatRealtimeTime(m.createMs).toStdString()},
                {"update_time", nakama::formatRealtimeTime(m.updateMs).toStdString()},
                {"persistent", true},
                {"room_name", channel.roomName},
                {"user_id_one", channel.userIdOne},
                {"user_id_two", channel.userIdTwo}};
}

bool isJsonObject(const std::string& text) {
    const auto parsed = base::json::parse(text);
    return parsed && parsed->is_object();
}

}  // namespace

/// Lives on the server's thread; everything it does runs there.
class RealtimeServer::Worker : public QObject {
public:
    explicit Worker(RealtimeBackend& backend) : backend_(backend) {}

    int listen(int port, const std::optional<RealtimeTls>& tls) {
        const auto mode = tls ? QWebSocketServer::SecureMode : QWebSocketServer::NonSecureMode;
        server_ = new QWebSocketServer(QStringLiteral("virnak-peer"), mode, this);
        if (tls) {
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.setLocalCertificate(QSslCertificate(QByteArray::fromStdString(tls->certificatePem)));
            ssl.setPrivateKey(QSslKey(QByteArray::fromStdString(tls->privateKeyPem), QSsl::Rsa));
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
            QObject::disconnect(socket, nullptr, this, nullptr);
            socket->abort();
            delete socket;
        }
        connections_.clear();
        delete server_;
        server_ = nullptr;
    }

    void dropAll() {
        for (QWebSocket* socket : std::vector<QWebSocket*>(sockets())) socket->close();
    }

    void sendRaw(const QByteArray& text) {
        for (QWebSocket* socket : std::vector<QWebSocket*>(sockets())) socket->sendTextMessage(QString::fromUtf8(text));
    }

    int count() const { return int(connections_.size()); }

private:
    std::vector<QWebSocket*> sockets() const {
        std::vector<QWebSocket*> list;
        for (const auto& [socket, connection] : connections_) list.push_back(socket);
        return list;
    }

    void accept() {
        while (QWebSocket* socket = server_->nextPendingConnection()) {
            socket->setParent(this);
            const QUrlQuery query(socket->requestUrl());
            const auto user = backend_.authenticate(query.queryItemValue(QStringLiteral("token")).toStdString());
            if (!user || query.queryItemValue(QStringLiteral("format")) != QStringLiteral("json")) {
                socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Auth token invalid"));
                socket->deleteLater();
                continue;
            }
            connections_[socket] = Connection{*user, randomHex(8), {}};
            connect(socket, &QWebSocket::textMessageReceived, this,
                    [this, socket](const QString& text) { handle(socket, text.toStdString()); });
            connect(socket, &QWebSocket::disconnected, this, [this, socket] {
                connections_.erase(socket);
                socket->deleteLater();
            });
        }
    }

    void send(QWebSocket* socket, const Json& envelope) {
        socket->sendTextMessage(QString::fromStdString(base::json::dump(envelope)));
    }

    void reply(QWebSocket* socket, const std::string& cid, const char* key, Json body) {
        send(socket, Json{{"cid", cid}, {key, std::move(body)}});
    }

    void error(QWebSocket* socket, const std::string& cid, int code, const std::string& message) {
        reply(socket, cid, "error", Json{{"code", code}, {"message", message}});
    }

    void broadcast(const PeerMessage& message, const PeerChannel& channel) {
        const Json body = nakama::channelMessageToJson(toWire(message, channel));
        for (const auto& [socket, connection] : connections_) {
            if (connection.channels.count(channel.id) > 0) send(socket, Json{{"channel_message", body}});
        }
    }

    void handle(QWebSocket* socket, const std::string& text) {
        const auto envelope = base::json::parse(text);
        if (!envelope || !envelope->is_object()) return;
        const std::string cid = base::json::readString(*envelope, "cid").value_or("");
        for (const char* kind : {"channel_join", "channel_leave", "channel_message_send", "channel_message_update",
                                 "channel_message_remove"}) {
            const Json* body = base::json::readObject(*envelope, kind);
            if (body == nullptr || !body->is_object()) continue;
            if (const auto failure = backend_.injectionFor(kind, text)) {
                if (failure->kind == InjectedFailure::Kind::status) {
                    error(socket, cid, failure->code == kBadInput ? kBadInput : kRuntimeException, failure->message);
                }
                return;  // a hang never answers
            }
            dispatch(socket, cid, kind, *body);
            return;
        }
        error(socket, cid, 1, "Unrecognized message.");
    }

    void dispatch(QWebSocket* socket, const std::string& cid, const std::string& kind, const Json& body) {
        Connection& connection = connections_[socket];
        const auto field = [&](const char* key) { return base::json::readString(body, key).value_or(""); };
        backend_.withState([&](PeerState& state) {
            PeerChat& chat = state.chat();
            if (kind == "channel_join") return join(socket, cid, connection, state, body);
            if (kind == "channel_leave") {
                connection.channels.erase(field("channel_id"));
                return send(socket, Json{{"cid", cid}});
            }
            PeerChannel* channel = chat.channel(field("channel_id"));
            if (channel == nullptr || connection.channels.count(channel->id) == 0) {
                return error(socket, cid, kBadInput, "Must join channel before sending messages.");
            }
            const std::int64_t now = backend_.nowMs();
            if (kind == "channel_message_send") {
                if (!isJsonObject(field("content"))) return error(socket, cid, kBadInput, "Invalid message content.");
                // Two users of whom one has blocked the other exchange no direct messages (the refusal avoids
                // the word a client reads as a word filter).
                if (!channel->userIdOne.empty()) {
                    const std::string& self = connection.user.userId;
                    const std::string& other =
                        channel->userIdOne == self ? channel->userIdTwo : channel->userIdOne;
                    if (chat.relation(other, self) == kBlocked || chat.relation(self, other) == kBlocked)
                        return error(socket, cid, kBadInput,
                                     "Direct messages are not allowed between these users.");
                }
                const PeerMessage& stored = chat.append(
                    *channel, PeerMessage{{}, randomHex(16), 0, connection.user.userId, connection.user.username,
                                          field("content"), now, now});
                const PeerMessage copy = stored;
                reply(socket, cid, "channel_message_ack", ackOf(copy, *channel));
                return broadcast(copy, *channel);
            }
            PeerMessage* message = chat.message(*channel, field("message_id"));
            if (message == nullptr) return error(socket, cid, kBadInput, "Message not found.");
            if (message->senderId != connection.user.userId) {
                return error(socket, cid, kBadInput, "Message does not belong to the sender.");
            }
            if (kind == "channel_message_update") {
                if (!isJsonObject(field("content"))) return error(socket, cid, kBadInput, "Invalid message content.");
                message->content = field("content");
                message->updateMs = now;
                PeerMessage update = *message;
                update.code = 1;
                reply(socket, cid, "channel_message_ack", ackOf(update, *channel));
                return broadcast(update, *channel);
            }
            PeerMessage removal = *message;
            removal.code = 2;
            removal.content = "{}";
            removal.updateMs = now;
            chat.remove(*channel, removal.messageId);
            reply(socket, cid, "channel_message_ack", ackOf(removal, *channel));
            broadcast(removal, *channel);
        });
    }

    void join(QWebSocket* socket, const std::string& cid, Connection& connection, PeerState& state, const Json& body) {
        const std::string target = base::json::readString(body, "target").value_or("");
        const std::int64_t type = base::json::readInt(body, "type").value_or(0);
        PeerChannel* channel = nullptr;
        if ((type == 0 || type == 1) && !target.empty()) {
            channel = &state.chat().room(target);
        } else if (type == 2 && target != connection.user.userId && state.accountByUserId(target) != nullptr) {
            channel = &state.chat().direct(connection.user.userId, target);
        }
        if (channel == nullptr) return error(socket, cid, kBadInput, "Invalid channel target or type.");
        connection.channels.insert(channel->id);
        const Json self{{"user_id", connection.user.userId},
                        {"session_id", connection.sessionId},
                        {"username", connection.user.username}};
        reply(socket, cid, "channel",
              Json{{"id", channel->id},
                   {"self", self},
                   {"room_name", channel->roomName},
                   {"user_id_one", channel->userIdOne},
                   {"user_id_two", channel->userIdTwo}});
    }

    RealtimeBackend& backend_;
    QWebSocketServer* server_ = nullptr;
    std::map<QWebSocket*, Connection> connections_;
};

namespace {
/// Runs `fn` on the worker's thread and waits for it.
template <typename Fn>
void onWorker(QObject* worker, Fn fn) {
    QMetaObject::invokeMethod(worker, fn, Qt::BlockingQueuedConnection);
}
}  // namespace

RealtimeServer::RealtimeServer(RealtimeBackend& backend) : backend_(backend) {}

RealtimeServer::~RealtimeServer() { stop(); }

bool RealtimeServer::start(int port, std::optional<RealtimeTls> tls) {
    auto* thread = new QThread();
    worker_ = std::make_unique<Worker>(backend_);
    worker_->moveToThread(thread);
    thread->start();
    onWorker(worker_.get(), [&] { port_ = worker_->listen(port, tls); });
    return port_ > 0;
}

void RealtimeServer::stop() {
    if (!worker_) return;
    QThread* thread = worker_->thread();
    onWorker(worker_.get(), [&] {
        worker_->shutDown();
        worker_->moveToThread(nullptr);
    });
    thread->quit();
    thread->wait();
    delete thread;
    worker_.reset();
    port_ = 0;
}

void RealtimeServer::dropConnections() {
    if (worker_) onWorker(worker_.get(), [&] { worker_->dropAll(); });
}

void RealtimeServer::sendRawToAll(const QByteArray& text) {
    if (worker_) onWorker(worker_.get(), [&] { worker_->sendRaw(text); });
}

int RealtimeServer::connections() const {
    int count = 0;
    if (worker_) onWorker(worker_.get(), [&] { count = worker_->count(); });
    return count;
}

}  // namespace game_server_peer
