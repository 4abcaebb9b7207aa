/*
 * Serves scripted chat-completion replies over plain HTTP on loopback, all from the event loop of
 * the object's thread. onConnection wires up a socket, onReadable gathers bytes until one whole
 * request is there and records it, and respond checks path and key before it asks replyFor for a
 * reply. A reply comes from the queue first, then from the responder, then as a 503. Complete and
 * streamed replies go out through sendPieces, whose timer is a child of the socket and so ends
 * with it. Sockets left open on purpose stand in hanging_ until they disconnect, which is what
 * openHangs counts.
 */
#include "chat_completion/chat_completion_peer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace testpeers {
namespace {

using Json = nlohmann::json;

// Counts head and body together; onReadable aborts the connection above it, so a client cannot
// make the buffer grow without end.
constexpr qsizetype kMaxRequestBytes = 4 * 1024 * 1024;
// The bytes of an unfinished request stay on the socket under this dynamic property, so they go
// away with the socket.
const char* kBufferProperty = "chatPeerBuffer";

// A status not listed still gets a well-formed status line: the 503 of replyFor goes out as
// "HTTP/1.1 503 Status".
QByteArray statusText(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 404: return "Not Found";
        case 429: return "Too Many Requests";
        default: return "Status";
    }
}

// A negative `length` leaves Content-Length out, as a stream's size is not known beforehand; the
// client then takes the closing of the connection as the end of the body.
QByteArray head(int status, const QByteArray& contentType, qint64 length, const QByteArray& location = {}) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " " + statusText(status) + "\r\n";
    if (!location.isEmpty()) out += "Location: " + location + "\r\n";
    out += "Content-Type: " + contentType + "\r\n";
    if (length >= 0) out += "Content-Length: " + QByteArray::number(length) + "\r\n";
    return out + "Connection: close\r\n\r\n";
}

std::string utf8(const QString& text) { return text.toStdString(); }

// Tool calls override the scripted finish reason with "tool_calls", and `content` is still sent
// beside them. The model is echoed from the request, or "peer" when it is absent or not a string.
// The completion count is the content's length in UTF-16 units, not a real token count.
QByteArray completeBody(const ChatRequest& request, const ChatReply& reply) {
    Json message = {{"role", "assistant"}, {"content", utf8(reply.content)}};
    if (!reply.reasoning.isEmpty()) message["reasoning_content"] = utf8(reply.reasoning);
    QString finish = reply.finishReason;
    if (!reply.toolCalls.isEmpty()) {
        Json calls = Json::array();
        for (const auto& call : reply.toolCalls)
            calls.push_back({{"id", utf8(call.id)},
                             {"type", "function"},
                             {"function", {{"name", utf8(call.name)}, {"arguments", utf8(call.arguments)}}}});
        message["tool_calls"] = calls;
        finish = QStringLiteral("tool_calls");
    }
    const std::string model = request.body.is_object() && request.body.contains("model") &&
                                      request.body["model"].is_string()
                                  ? request.body["model"].get<std::string>()
                                  : "peer";
    const Json body = {{"id", "peer"},
                       {"model", model},
                       {"choices", Json::array({{{"index", 0}, {"finish_reason", utf8(finish)}, {"message", message}}})},
                       {"usage",
                        {{"prompt_cache_hit_tokens", 24},
                         {"prompt_cache_miss_tokens", 8},
                         {"completion_tokens", reply.content.size()}}}};
    return QByteArray::fromStdString(body.dump());
}

// The blank line at the end is what closes a server-sent event; without it the client would join
// this event to the next.
QByteArray eventOf(const Json& payload) { return "data: " + QByteArray::fromStdString(payload.dump()) + "\n\n"; }

// Two deltas give four events: both deltas, an empty delta with the finish reason, and "[DONE]". A
// reply that hangs or runs endlessly stops after its deltas, so `withoutDone` has no effect there.
QList<QByteArray> streamEvents(const ChatReply& reply) {
    QList<QByteArray> events = reply.extraLines;
    for (const auto& delta : reply.deltas)
        events.append(eventOf(
            {{"choices", Json::array({{{"index", 0}, {"delta", {{"content", utf8(delta)}}}, {"finish_reason", nullptr}}})}}));
    if (!reply.hangAfterDeltas && !reply.endless) {
        events.append(eventOf(
            {{"choices", Json::array({{{"index", 0}, {"delta", Json::object()}, {"finish_reason", utf8(reply.finishReason)}}})}}));
        if (!reply.withoutDone) events.append("data: [DONE]\n\n");
    }
    return events;
}

// Writes the pieces one after the other, `delayMs` apart, then runs `done`. The timer belongs to the
// socket, so a client that hangs up ends the sending.
void sendPieces(QTcpSocket* socket, std::shared_ptr<QList<QByteArray>> pieces, int delayMs, std::function<void()> done) {
    // The first piece also waits for the delay, and `done` runs one tick after the last piece:
    // three pieces at 10 ms are written at about 10, 20 and 30 ms, and `done` follows at about 40.
    auto* timer = new QTimer(socket);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, pieces, done] {
        if (socket->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        if (pieces->isEmpty()) {
            // Stopped before `done`, so that it runs once; deleteLater keeps the timer alive while
            // its own slot is still running.
            timer->stop();
            timer->deleteLater();
            done();
            return;
        }
        socket->write(pieces->takeFirst());
        socket->flush();
    });
    timer->start(delayMs);
}

// Joins the events before cutting, so a piece may end inside an event or inside a multi-byte
// character, which tests the client's reassembly. Ten bytes with `pieceBytes` 4 become pieces of
// 4, 4 and 2.
QList<QByteArray> cut(const QList<QByteArray>& events, int pieceBytes) {
    if (pieceBytes <= 0) return events;
    const QByteArray all = events.join();
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < all.size(); at += pieceBytes) pieces.append(all.mid(at, pieceBytes));
    return pieces;
}

}  // namespace

ChatReply ChatReply::text(QString content) {
    ChatReply reply;
    reply.content = std::move(content);
    return reply;
}

ChatReply ChatReply::streamOf(QStringList deltas) {
    ChatReply reply;
    reply.kind = Kind::stream;
    reply.deltas = std::move(deltas);
    return reply;
}

// The kind stays `content`: completeBody adds the calls and sets the finish reason.
ChatReply ChatReply::tools(QList<ChatToolCall> calls) {
    ChatReply reply;
    reply.toolCalls = std::move(calls);
    return reply;
}

ChatReply ChatReply::refusal(int status, QByteArray body) {
    ChatReply reply;
    reply.kind = Kind::status;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

ChatReply ChatReply::hangs() {
    ChatReply reply;
    reply.kind = Kind::hang;
    return reply;
}

// The body may be null or any JSON type, so each step is checked before the value is read. respond
// does not look at this: the reply's kind alone decides whether a stream is sent.
bool ChatRequest::streamed() const {
    return body.is_object() && body.contains("stream") && body["stream"].is_boolean() && body["stream"].get<bool>();
}

// 0 stands for a missing or non-integer limit.
int ChatRequest::maxTokens() const {
    return body.is_object() && body.contains("max_tokens") && body["max_tokens"].is_number_integer()
               ? body["max_tokens"].get<int>()
               : 0;
}

namespace {
// Picks the first or last message by position, without looking at its role, so systemContent
// returns whatever comes first. Content that is not a string, such as a list of parts, gives an
// empty string.
QString contentAt(const Json& body, bool last) {
    if (!body.is_object() || !body.contains("messages") || !body["messages"].is_array() || body["messages"].empty())
        return {};
    const Json& message = last ? body["messages"].back() : body["messages"].front();
    if (!message.is_object() || !message.contains("content") || !message["content"].is_string()) return {};
    return QString::fromStdString(message["content"].get<std::string>());
}
}  // namespace

QString ChatRequest::lastContent() const { return contentAt(body, true); }

QString ChatRequest::systemContent() const { return contentAt(body, false); }

// Presence is enough: an empty "tools" array counts too.
bool ChatRequest::hasTools() const { return body.is_object() && body.contains("tools"); }

bool ChatRequest::hasToolResult() const {
    if (!body.is_object() || !body.contains("messages") || !body["messages"].is_array()) return false;
    for (const auto& message : body["messages"])
        if (message.is_object() && message.value("role", "") == "tool") return true;
    return false;
}

ChatCompletionPeer::ChatCompletionPeer(QObject* parent) : QObject(parent), server_(new QTcpServer(this)) {
    connect(server_, &QTcpServer::newConnection, this, &ChatCompletionPeer::onConnection);
}

ChatCompletionPeer::~ChatCompletionPeer() = default;

// Port 0 lets the system choose a free port, so port() and baseUrl() are meaningful only after
// this has succeeded.
bool ChatCompletionPeer::listen(quint16 port) { return server_->listen(QHostAddress::LocalHost, port); }

quint16 ChatCompletionPeer::port() const { return server_->serverPort(); }

QString ChatCompletionPeer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

void ChatCompletionPeer::enqueue(ChatReply reply) { queue_.push_back(std::move(reply)); }

int ChatCompletionPeer::openHangs() const {
    int open = 0;
    // A socket that is already closing may still be in the list until its disconnected signal
    // arrives, hence the state check.
    for (const auto& socket : hanging_)
        if (socket && socket->state() == QAbstractSocket::ConnectedState) ++open;
    return open;
}

void ChatCompletionPeer::onConnection() {
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // hanging_ holds raw pointers, so the socket has to leave the list before it is
            // deleted.
            hanging_.removeAll(socket);
            socket->deleteLater();
        });
    }
}

void ChatCompletionPeer::onReadable(QTcpSocket* socket) {
    QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    if (buffer.size() > kMaxRequestBytes) {
        socket->abort();
        return;
    }
    socket->setProperty(kBufferProperty, buffer);
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    // The head is not complete yet; the stored bytes are joined with the next ones when more
    // arrive.
    if (headEnd < 0) return;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    ChatRequest request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.path = QString::fromLatin1(requestLine.value(1));
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0) continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // Without this header the length stays 0, and the request is handled with an empty body,
        // which becomes null below.
        if (name == "content-length") length = value.toLongLong();
        if (name == "authorization") request.authorization = QString::fromUtf8(value);
        if (name == "content-type") request.contentType = QString::fromUtf8(value);
    }
    const QByteArray body = buffer.mid(headEnd + 4);
    if (body.size() < length) return;
    // Cleared before the reply, so that bytes arriving later do not run the same request again.
    socket->setProperty(kBufferProperty, QByteArray());
    // The last argument turns exceptions off: broken JSON yields a discarded value, which the next
    // line makes null so that the readers' is_object() checks fail cleanly.
    request.body = Json::parse(body.left(length).toStdString(), nullptr, false);
    if (request.body.is_discarded()) request.body = nullptr;
    // Recorded before any check, so requests answered with 404 or 401 appear in requests() as
    // well.
    requests_.append(request);
    respond(socket, request);
}

ChatReply ChatCompletionPeer::replyFor(const ChatRequest& request) {
    if (!queue_.empty()) {
        ChatReply reply = std::move(queue_.front());
        queue_.pop_front();
        return reply;
    }
    if (responder_) return responder_(request);
    return ChatReply::refusal(503, R"({"error":{"message":"no reply scripted"}})");
}

void ChatCompletionPeer::respond(QTcpSocket* socket, const ChatRequest& request) {
    // disconnectFromHost lets bytes still waiting go out before it closes, whereas abort would
    // drop them.
    auto close = [socket] {
        socket->flush();
        socket->disconnectFromHost();
    };
    // Matching the end of the path allows any base path in front. This check and the key check
    // come before replyFor, so a refused request uses up no scripted reply.
    if (!request.path.endsWith(QStringLiteral("/chat/completions"))) {
        socket->write(head(404, "application/json", 2) + "{}");
        return close();
    }
    if (!apiKey_.isEmpty() && request.authorization != QStringLiteral("Bearer ") + apiKey_) {
        socket->write(head(401, "application/json", 2) + "{}");
        return close();
    }
    const ChatReply reply = replyFor(request);
    switch (reply.kind) {
        case ChatReply::Kind::hang: hanging_.append(socket); return;
        case ChatReply::Kind::status:
        case ChatReply::Kind::malformed: {
            // `malformed` is sent with 200 whatever `reply.status` says.
            const int status = reply.kind == ChatReply::Kind::status ? reply.status : 200;
            socket->write(head(status, "application/json", reply.body.size(), reply.location) + reply.body);
            return close();
        }
        case ChatReply::Kind::content: {
            const QByteArray body = completeBody(request, reply);
            // Head and body are cut as one block, so a small `pieceBytes` splits the headers too;
            // Content-Length still names the full body.
            auto pieces = std::make_shared<QList<QByteArray>>(
                cut({head(200, "application/json", body.size()) + body}, reply.pieceBytes));
            sendPieces(socket, pieces, reply.delayMs, close);
            return;
        }
        case ChatReply::Kind::stream: {
            // The head goes out at once; `delayMs` holds back only the events.
            socket->write(head(200, "text/event-stream", -1));
            socket->flush();
            auto pieces = std::make_shared<QList<QByteArray>>(cut(streamEvents(reply), reply.pieceBytes));
            // The flags are copied because `reply` is gone by the time the timer calls back.
            const bool hangs = reply.hangAfterDeltas;
            const bool endless = reply.endless;
            const int delayMs = reply.delayMs;
            QPointer<QTcpSocket> guard(socket);
            sendPieces(socket, pieces, delayMs, [this, guard, hangs, endless, delayMs, close] {
                if (!guard) return;
                // Tested before `hangs`, so a reply with both flags set streams endlessly.
                if (endless) {
                    // Without a pause: batches whenever the socket's buffer runs low; with one: one event each time.
                    const QByteArray event = eventOf({{"choices", Json::array({{{"index", 0}, {"delta", {{"content", "x"}}}}})}});
                    // Without a pause, 256 events go out per tick, and the timer below skips a
                    // tick while 256 KiB or more wait unsent, so a slow client does not fill the
                    // memory.
                    const QByteArray batch = delayMs > 0 ? event : event.repeated(256);
                    auto* timer = new QTimer(guard.data());
                    QObject::connect(timer, &QTimer::timeout, guard.data(), [guard, batch] {
                        if (guard && guard->state() == QAbstractSocket::ConnectedState && guard->bytesToWrite() < 256 * 1024)
                            guard->write(batch);
                    });
                    timer->start(delayMs);
                    hanging_.append(guard.data());
                    return;
                }
                if (hangs) {
                    hanging_.append(guard.data());
                    return;
                }
                close();
            });
            return;
        }
    }
}

}  // namespace testpeers
