/*
 * Carries requests and chat messages over one QWebSocket and hands each reply to the coroutine
 * that asked for it. A request method takes an id from the shared core, registers a PendingReply,
 * sends or queues its encoded frame and suspends. A frame with that id, a time-out or the end of
 * the socket then fills the PendingReply and posts the coroutine back to the event loop. Frames
 * without an id are events. Once the core has ended, new requests fail at once.
 */
#include "nakama/realtime_client.h"

#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrlQuery>
#include <QWebSocket>
#include <map>
#include <utility>
#include <vector>

#include "base/event_loop.h"
#include "base/log.h"

namespace nakama {

namespace detail {

/// One request waiting for its reply; kept by the awaiting coroutine, so it outlives the client.
struct PendingReply {
    // Once done is true, exactly one of reply and failure is set; failureOf and bodyOf rely on
    // this.
    std::optional<RealtimeEnvelope> reply;
    std::optional<Failure> failure;
    std::coroutine_handle<> handle;
    bool done = false;
    base::TimerId timer = 0;
    bool timed = false;
};

// Lets a coroutine wait for a PendingReply. A request may be done before anyone awaits it, and
// complete then had no handle to resume, so await_ready must skip the suspension or the coroutine
// would hang.
class ReplyAwaiter {
public:
    explicit ReplyAwaiter(std::shared_ptr<PendingReply> pending) : pending_(std::move(pending)) {}
    bool await_ready() const noexcept { return pending_->done; }
    void await_suspend(std::coroutine_handle<> handle) { pending_->handle = handle; }
    void await_resume() const noexcept {}

private:
    std::shared_ptr<PendingReply> pending_;
};

struct RealtimeCore : std::enable_shared_from_this<RealtimeCore> {
    RealtimeCore(QString token, base::Scheduler& scheduler, RealtimeClient::Callbacks callbacks)
        : token(std::move(token)), scheduler(scheduler), callbacks(std::move(callbacks)) {}

    QString token;
    base::Scheduler& scheduler;
    RealtimeClient::Callbacks callbacks;
    QWebSocket* socket = nullptr;
    bool open = false;
    bool ended = false;
    std::vector<QByteArray> outbox;
    // Unanswered requests by cid. Whoever finishes one takes it out first, so a late reply or
    // time-out finds nothing.
    std::map<QString, std::shared_ptr<PendingReply>> pending;
    int nextCid = 1;
    base::StreamController<ChannelMessage> messages;
    std::vector<std::coroutine_handle<>> closeWaiters;
    bool loggedOversized = false;

    // Error texts of the socket can carry the request's address; the token never leaves.
    QString redact(QString text) const {
        if (!token.isEmpty()) text.replace(token, QStringLiteral("***"));
        return text;
    }

    // Gives "1", then "2" and so on. An id must not be empty, because onFrame takes an empty cid
    // for an event.
    QString newCid() { return QString::number(nextCid++); }

    // Finishes a request a single time and stops its timer. The coroutine resumes on a later turn
    // of the loop, so its code does not run inside onFrame or onEnded while they still work on the
    // core.
    void complete(const std::shared_ptr<PendingReply>& p) {
        if (p->done) return;
        p->done = true;
        if (p->timed) scheduler.cancel(p->timer);
        if (p->handle) base::postToLoop([handle = p->handle] { handle.resume(); });
    }

    void fail(const std::shared_ptr<PendingReply>& p, Failure failure) {
        p->failure = std::move(failure);
        complete(p);
    }

    // Registers the request before its frame goes out, so that the reply finds its entry. The
    // time-out starts here and includes the wait for the connection: with timeoutMs 5000 and 3000
    // ms spent connecting, 2000 ms remain for the reply.
    std::shared_ptr<PendingReply> request(const QString& cid, QByteArray frame, const RealtimeCallOptions& options) {
        auto p = std::make_shared<PendingReply>();
        if (ended) {
            fail(p, Failure::call(StatusCode::unavailable, QStringLiteral("realtime socket closed")));
            return p;
        }
        pending[cid] = p;
        if (options.timeoutMs) {
            p->timed = true;
            // The timer holds a weak pointer and the cid, so it neither keeps the core alive nor
            // touches a request already answered.
            p->timer = scheduler.singleShot(*options.timeoutMs, [weak = weak_from_this(), cid] {
                if (auto core = weak.lock()) core->timeOut(cid);
            });
        }
        if (open) {
            socket->sendBinaryMessage(frame);
        } else {
            outbox.push_back(std::move(frame));
        }
        return p;
    }

    void timeOut(const QString& cid) {
        const auto it = pending.find(cid);
        if (it == pending.end()) return;
        auto p = it->second;
        pending.erase(it);
        p->timed = false;  // this timer has fired
        fail(p, Failure::call(StatusCode::deadlineExceeded, QStringLiteral("realtime request timed out")));
    }

    void onConnected() {
        open = true;
        // Queued frames go out in the order they were requested, and the queue is left empty.
        for (const QByteArray& frame : std::exchange(outbox, {})) socket->sendBinaryMessage(frame);
    }

    // Routes a frame by its cid: a filled one completes the request of that id, an empty one marks
    // an event, of which just channel messages are passed on. A frame that cannot be decoded
    // completes nothing.
    void onFrame(const QByteArray& frame) {
        const auto envelope = decodeRealtimeEnvelope(frame);
        if (!envelope) return;
        if (!envelope->cid.isEmpty()) {
            const auto it = pending.find(envelope->cid);
            if (it == pending.end()) return;  // timed out before the reply came
            auto p = it->second;
            pending.erase(it);
            p->reply = *envelope;
            complete(p);
            return;
        }
        if (const auto* message = std::get_if<ChannelMessage>(&envelope->body)) {
            // A message's text is short; an oversized line is a broken or hostile server's, and is
            // dropped so the room's line cap keeps memory bounded.
            const qsizetype bytes = message->content.toUtf8().size();
            // The limit counts UTF-8 bytes, not QString characters: 4096 bytes pass, while 1400
            // characters of three bytes each make 4200 and are dropped.
            if (bytes > kRealtimeMaxMessageContentBytes) {
                if (!std::exchange(loggedOversized, true)) {
                    base::logLine(QStringLiteral("realtime"),
                                  QStringLiteral("dropped a channel message of %1 bytes (more than %2)")
                                      .arg(bytes)
                                      .arg(kRealtimeMaxMessageContentBytes));
                }
                return;
            }
            messages.add(*message);
        }
    }

    // The disconnected signal, the destructor and close() can each call this, so a second call
    // must do nothing, or onDone would be posted twice. Unsent frames are discarded and their
    // requests fail with the rest.
    void onEnded() {
        if (ended) return;
        ended = true;
        open = false;
        outbox.clear();
        for (auto& [cid, p] : std::exchange(pending, {})) {
            fail(p, Failure::call(StatusCode::unavailable, QStringLiteral("realtime socket closed")));
        }
        for (auto handle : std::exchange(closeWaiters, {})) base::postToLoop([handle] { handle.resume(); });
        if (callbacks.onDone) base::postToLoop(callbacks.onDone);
    }

    void onError(const QString& text) {
        if (callbacks.onError) base::postToLoop([fn = callbacks.onError, text = redact(text)] { fn(text); });
    }
};

namespace {

class CloseAwaiter {
public:
    explicit CloseAwaiter(std::shared_ptr<RealtimeCore> core) : core_(std::move(core)) {}
    bool await_ready() const noexcept { return core_->ended; }
    void await_suspend(std::coroutine_handle<> handle) { core_->closeWaiters.push_back(handle); }
    void await_resume() const noexcept {}

private:
    std::shared_ptr<RealtimeCore> core_;
};

// Needs failed(p) to be true: with a reply of another kind std::get throws. Error code 3 becomes
// invalidArgument, any other, say 4, becomes unknown.
Failure failureOf(const PendingReply& p) {
    if (p.failure) return *p.failure;
    const auto& error = std::get<RealtimeError>(p.reply->body);
    const StatusCode code = error.code == 3 ? StatusCode::invalidArgument : StatusCode::unknown;
    return Failure::refusal(code, error.message);
}

bool failed(const PendingReply& p) { return p.failure || std::holds_alternative<RealtimeError>(p.reply->body); }

// Checks for a failure or server error first, then for a body of type T. A join answered with an
// acknowledgement therefore ends as malformed, with "the reply carried no channel".
template <typename T>
Result<T> bodyOf(const PendingReply& p, const char* what) {
    if (failed(p)) return failureOf(p);
    if (const auto* body = std::get_if<T>(&p.reply->body)) return *body;
    return Failure::malformed(QStringLiteral("the reply carried no %1").arg(QLatin1String(what)));
}

}  // namespace

}  // namespace detail

QUrl realtimeUrl(const RealtimeEndpoint& endpoint, const QString& token) {
    QUrl url;
    url.setScheme(endpoint.useTls ? QStringLiteral("wss") : QStringLiteral("ws"));
    url.setHost(endpoint.host);
    url.setPort(endpoint.port);
    url.setPath(QStringLiteral("/ws"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("lang"), QStringLiteral("en"));
    query.addQueryItem(QStringLiteral("status"), QStringLiteral("false"));
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("protobuf"));
    query.addQueryItem(QStringLiteral("token"), token);
    url.setQuery(query);
    return url;
}

RealtimeClient::RealtimeClient(const RealtimeEndpoint& endpoint, const QString& token, base::Scheduler& scheduler,
                               Callbacks callbacks)
    : core_(std::make_shared<detail::RealtimeCore>(token, scheduler, std::move(callbacks))) {
    auto* socket = new QWebSocket();
    core_->socket = socket;
    // The limits, the TLS settings and the signal connections are set up before open() below, so
    // they apply from the start of the connection.
    socket->setMaxAllowedIncomingFrameSize(kRealtimeMaxIncomingBytes);
    socket->setMaxAllowedIncomingMessageSize(kRealtimeMaxIncomingBytes);
    if (endpoint.useTls) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        if (!endpoint.extraCaCertificates.isEmpty()) ssl.addCaCertificates(endpoint.extraCaCertificates);
        socket->setSslConfiguration(ssl);
    }
    // The slots capture a raw pointer, which does not keep the core alive, so the destructor has
    // to disconnect the socket before it releases the core.
    detail::RealtimeCore* core = core_.get();
    QObject::connect(socket, &QWebSocket::connected, socket, [core] { core->onConnected(); });
    // Envelopes travel as binary messages; a text message is no envelope of this form and is ignored.
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket,
                     [core](const QByteArray& frame) { core->onFrame(frame); });
    QObject::connect(socket, &QWebSocket::disconnected, socket, [core] { core->onEnded(); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket,
                     [core, socket](QAbstractSocket::SocketError) { core->onError(socket->errorString()); });
    QObject::connect(socket, &QWebSocket::sslErrors, socket, [core](const QList<QSslError>& errors) {
        core->onError(errors.isEmpty() ? QStringLiteral("TLS error") : errors.first().errorString());
    });
    socket->open(QNetworkRequest(realtimeUrl(endpoint, token)));
}

// The order matters. Callbacks are cleared first so that onEnded posts no onDone, and the signals
// are cut so that abort() cannot call back into the core. With the signals gone, onEnded must be
// called by hand to fail open requests and wake close(). deleteLater leaves the deletion to the
// event loop.
RealtimeClient::~RealtimeClient() {
    core_->callbacks = {};
    QWebSocket* socket = std::exchange(core_->socket, nullptr);
    socket->disconnect();
    core_->onEnded();
    socket->abort();
    socket->deleteLater();
}

bool RealtimeClient::isConnected() const { return core_->open; }

base::Stream<ChannelMessage> RealtimeClient::channelMessages() const { return core_->messages.stream(); }

// After the co_await this uses the local pending and not the client, as the other request methods
// do. The client may thus be destroyed during the wait: its destructor fails the request and the
// coroutine still resumes.
QCoro::Task<Result<RealtimeChannel>> RealtimeClient::joinChannel(QString target, ChannelType type, bool persistence,
                                                                 bool hidden, RealtimeCallOptions options) {
    const QString cid = core_->newCid();
    auto pending = core_->request(cid, encodeChannelJoin(cid, target, type, persistence, hidden), options);
    co_await detail::ReplyAwaiter(pending);
    co_return detail::bodyOf<RealtimeChannel>(*pending, "channel");
}

QCoro::Task<Result<Done>> RealtimeClient::leaveChannel(QString channelId, RealtimeCallOptions options) {
    const QString cid = core_->newCid();
    auto pending = core_->request(cid, encodeChannelLeave(cid, channelId), options);
    co_await detail::ReplyAwaiter(pending);
    // A leave expects no particular body, so a reply that is not an error counts as success, even
    // one decoded to monostate.
    if (detail::failed(*pending)) co_return detail::failureOf(*pending);
    co_return Done{};
}

QCoro::Task<Result<ChannelMessageAck>> RealtimeClient::sendChannelMessage(QString channelId, QString content,
                                                                          RealtimeCallOptions options) {
    const QString cid = core_->newCid();
    auto pending = core_->request(cid, encodeChannelMessageSend(cid, channelId, content), options);
    co_await detail::ReplyAwaiter(pending);
    co_return detail::bodyOf<ChannelMessageAck>(*pending, "acknowledgement");
}

QCoro::Task<Result<ChannelMessageAck>> RealtimeClient::updateChannelMessage(QString channelId, QString messageId,
                                                                            QString content,
                                                                            RealtimeCallOptions options) {
    const QString cid = core_->newCid();
    auto pending = core_->request(cid, encodeChannelMessageUpdate(cid, channelId, messageId, content), options);
    co_await detail::ReplyAwaiter(pending);
    co_return detail::bodyOf<ChannelMessageAck>(*pending, "acknowledgement");
}

QCoro::Task<Result<ChannelMessageAck>> RealtimeClient::removeChannelMessage(QString channelId, QString messageId,
                                                                            RealtimeCallOptions options) {
    const QString cid = core_->newCid();
    auto pending = core_->request(cid, encodeChannelMessageRemove(cid, channelId, messageId), options);
    co_await detail::ReplyAwaiter(pending);
    co_return detail::bodyOf<ChannelMessageAck>(*pending, "acknowledgement");
}

QCoro::Task<> RealtimeClient::close() {
    // The local copy keeps the core alive if the client is destroyed during the wait.
    auto core = core_;
    if (core->ended || core->socket == nullptr) co_return;
    // An open connection gets the closing handshake; one still being made is dropped.
    if (core->open) {
        core->socket->close();
    } else {
        core->socket->abort();
    }
    // The socket may already be unconnected, with no disconnected signal left to come, so the end
    // is recorded here. If the signal did run, onEnded returns at once.
    if (core->socket->state() == QAbstractSocket::UnconnectedState) core->onEnded();
    co_await detail::CloseAwaiter(core);
}

}  // namespace nakama
