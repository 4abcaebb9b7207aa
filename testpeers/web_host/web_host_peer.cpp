/*
 * Runs a small HTTP/1.1 server on loopback that serves files from memory, passes POST bodies to
 * handlers and can misbehave on demand. Bytes of each connection gather in a buffer until the
 * request is whole; it is then recorded, matched against the faults queued for its path, and
 * answered. A connection carries one request, and the socket property "answered" marks that its
 * reply has been decided, so that late bytes and the timeout cause no second one. Apart from the
 * chunked flood, sending relies on the Qt event loop.
 */
#include "web_host/web_host_peer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <fcntl.h>
#include <sys/socket.h>
#include <algorithm>
#include <memory>

namespace testpeers {
namespace {

constexpr qint64 kSlowChunk = 4096;
constexpr qint64 kMaxPostBody = 64 * 1024;
constexpr qint64 kMaxRequestHead = 16 * 1024;

QByteArray statusLine(int status) {
    switch (status) {
        case 200: return "HTTP/1.1 200 OK\r\n";
        case 206: return "HTTP/1.1 206 Partial Content\r\n";
        case 302: return "HTTP/1.1 302 Found\r\n";
        case 307: return "HTTP/1.1 307 Temporary Redirect\r\n";
        case 400: return "HTTP/1.1 400 Bad Request\r\n";
        case 404: return "HTTP/1.1 404 Not Found\r\n";
        case 405: return "HTTP/1.1 405 Method Not Allowed\r\n";
        case 408: return "HTTP/1.1 408 Request Timeout\r\n";
        case 413: return "HTTP/1.1 413 Content Too Large\r\n";
        case 416: return "HTTP/1.1 416 Range Not Satisfiable\r\n";
        case 431: return "HTTP/1.1 431 Request Header Fields Too Large\r\n";
        case 503: return "HTTP/1.1 503 Service Unavailable\r\n";
        default: return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
    }
}

// A negative `length` leaves out Content-Length, for replies whose size is not announced. Each
// line in `extra` must bring its own "\r\n", as only the blank line that ends the head is added
// here.
QByteArray headers(int status, qint64 length, const QByteArray& extra = {}) {
    QByteArray out = statusLine(status);
    if (length >= 0) out += "Content-Length: " + QByteArray::number(length) + "\r\n";
    out += "Content-Type: application/octet-stream\r\nConnection: close\r\n" + extra + "\r\n";
    return out;
}

// disconnectFromHost lets Qt send what is still queued before it closes, whereas abort would drop
// it.
void closeAfterWrite(QTcpSocket* socket) {
    socket->flush();
    socket->disconnectFromHost();
}

// Sends `body` in small pieces, one every `delayMs`, then closes.
void sendSlowly(QTcpSocket* socket, QByteArray body, int delayMs) {
    // The socket owns the timer, so deleting the socket also ends the sending.
    auto timer = new QTimer(socket);
    // The offset has to outlive this function and change from tick to tick, so the lambda shares
    // it through a pointer.
    auto offset = std::make_shared<qint64>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body, offset] {
        if (socket->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        // A body of 10,000 bytes goes out as 4096, 4096 and 1808 bytes; an empty one just closes
        // on the first tick.
        socket->write(body.mid(*offset, kSlowChunk));
        *offset += kSlowChunk;
        if (*offset >= body.size()) {
            timer->stop();
            closeAfterWrite(socket);
        }
    });
    timer->start(delayMs);
}

// Sends filler bytes for as long as the client keeps the connection.
void sendEndlessly(QTcpSocket* socket) {
    auto timer = new QTimer(socket);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer] {
        if (socket->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        // Filler is added only while less than 1 MiB is queued, so a client that reads slowly does
        // not make the buffer grow without end.
        if (socket->bytesToWrite() < 1 << 20) socket->write(QByteArray(64 * 1024, 'x'));
    });
    timer->start(1);
}

// Sends `total` filler bytes as one chunk, then the last chunk, and closes. The bytes go out with
// blocking writes straight to the connection, as fast as the client's side takes them, so the peer's
// thread is busy until the client hangs up or everything is sent: run the peer on a thread of its own.
void sendChunkedFlood(QTcpSocket* socket, qint64 total, std::shared_ptr<WebHostFloodCount> count) {
    // Chunk sizes are hexadecimal: a total of 1,048,576 is announced as "100000".
    socket->write(QByteArray::number(total, 16) + "\r\n");
    // The head and the chunk size must leave Qt's buffer first, since the direct writes below
    // bypass it and would otherwise overtake them.
    while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(5000)) {
    }
    // Qt sockets are non-blocking. Without clearing the flag, a full send buffer would make send
    // fail and look like a client that hung up.
    const int fd = static_cast<int>(socket->socketDescriptor());
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const QByteArray filler(1024 * 1024, 'x');
    qint64 sent = 0;
    while (sent < total) {
        const auto size = static_cast<size_t>(std::min<qint64>(filler.size(), total - sent));
        // MSG_NOSIGNAL turns a closed connection into an error result instead of a SIGPIPE that
        // would end the process.
        const ssize_t written = ::send(fd, filler.constData(), size, MSG_NOSIGNAL);
        if (written <= 0) break;  // the client hung up
        sent += written;
        // Counted piece by piece, so the count also holds what was sent before a client hung up
        // early.
        count->written += written;
    }
    // These seven bytes end the chunk's data and add the empty last chunk. They are left out after
    // an early stop, as the announced size was not reached.
    if (sent >= total) ::send(fd, "\r\n0\r\n\r\n", 7, MSG_NOSIGNAL);
    socket->abort();
}

}  // namespace

WebHostPeer::WebHostPeer(QObject* parent) : QObject(parent), server_(new QTcpServer(this)) {
    connect(server_, &QTcpServer::newConnection, this, &WebHostPeer::onConnection);
}

WebHostPeer::~WebHostPeer() = default;

bool WebHostPeer::listen(quint16 port) { return server_->listen(QHostAddress::LocalHost, port); }

quint16 WebHostPeer::port() const { return server_->serverPort(); }

QString WebHostPeer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

void WebHostPeer::serve(const QString& path, QByteArray content) { files_.insert(path, std::move(content)); }

// Contents are read once, during this call, so later changes on disk are not seen. The prefix is
// joined directly to the relative path: "/" and "a/b.txt" give "/a/b.txt". Files that cannot be
// opened are skipped and the result is still true.
bool WebHostPeer::serveDirectory(const QString& root, const QString& prefix) {
    // Paths are taken relative to the canonical root: a relative root would otherwise leave each file
    // under its whole relative path, and no request would find it.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty() || !QFileInfo(canonicalRoot).isDir()) return false;
    const QDir base(canonicalRoot);
    QDirIterator it(canonicalRoot, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // A link that leads out of the root is not served.
        const QString target = QFileInfo(file).canonicalFilePath();
        // The added slash keeps out siblings that share the beginning of the name: with root
        // "/srv/www", a target in "/srv/www2" does not match.
        if (target.isEmpty() || !target.startsWith(canonicalRoot + QLatin1Char('/'))) continue;
        QFile input(file);
        if (input.open(QIODevice::ReadOnly)) serve(prefix + base.relativeFilePath(file), input.readAll());
    }
    return true;
}

void WebHostPeer::servePost(const QString& path, WebHostPostHandler handler) {
    postHandlers_.insert(path, std::move(handler));
}

void WebHostPeer::remove(const QString& path) { files_.remove(path); }

void WebHostPeer::inject(const QString& path, WebHostFault fault) { faults_[path].append(fault); }

void WebHostPeer::clearFaults() { faults_.clear(); }

QList<WebHostRequest> WebHostPeer::requestsFor(const QString& path) const {
    QList<WebHostRequest> out;
    for (const auto& request : requests_)
        if (request.path == path) out.append(request);
    return out;
}

// Takes the first queued fault that fits the request; one with an empty range fits any range.
// `times` counts down with each use, so a fault with 2 serves two requests and then makes room for
// the next.
std::optional<WebHostFault> WebHostPeer::takeFault(const QString& path, const QString& range) {
    auto it = faults_.find(path);
    if (it == faults_.end()) return std::nullopt;
    for (qsizetype i = 0; i < it->size(); ++i) {
        WebHostFault& fault = (*it)[i];
        if (!fault.range.isEmpty() && fault.range != range) continue;
        // Copied first, because removeAt below would leave the reference dangling.
        const WebHostFault taken = fault;
        if (--fault.times <= 0) it->removeAt(i);
        return taken;
    }
    return std::nullopt;
}

void WebHostPeer::onConnection() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        if (pending_.size() >= kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The entry is both the receive buffer and the connection's place in the kMaxConnections
        // count; it is freed when the socket is destroyed, not when it is answered.
        pending_.insert(socket, {});
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { pending_.remove(socket); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        // A request that has not arrived whole in time (a head or a body sent in part) is refused.
        auto* timer = new QTimer(socket);
        timer->setSingleShot(true);
        // The timer is not stopped by an answer; refuse returns early when the socket is already
        // marked.
        connect(timer, &QTimer::timeout, this, [this, socket] { refuse(socket, 408); });
        timer->start(requestTimeoutMs_);
    }
}

void WebHostPeer::refuse(QTcpSocket* socket, int status) {
    if (socket->property("answered").toBool()) return;
    socket->setProperty("answered", true);
    pending_[socket].clear();
    socket->write(headers(status, 0));
    closeAfterWrite(socket);
}

// Keeps the newest kMaxKeptRequests requests by dropping the oldest. Requests turned away through
// refuse are not recorded.
void WebHostPeer::record(WebHostRequest request) {
    if (requests_.size() >= kMaxKeptRequests) requests_.removeFirst();
    requests_.append(std::move(request));
}

// Runs again for each batch of bytes and starts over from the whole buffer until the request is
// complete.
void WebHostPeer::onReadable(QTcpSocket* socket) {
    if (socket->property("answered").toBool()) {
        // Bytes after the answer are read and thrown away, so they do not pile up in the socket.
        socket->readAll();
        return;
    }
    QByteArray& buffer = pending_[socket];
    // Never more than the largest request the peer takes (a head and a body at their caps) is held.
    buffer += socket->read(kMaxRequestHead + 4 + kMaxPostBody - buffer.size());
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0 || end > kMaxRequestHead) {
        // A head of exactly 16,384 bytes may still be waiting for the last byte of its blank line,
        // which makes 16,387 bytes. One byte more without the blank line means that the head is
        // too long.
        if (end > kMaxRequestHead || buffer.size() > kMaxRequestHead + 3) refuse(socket, 431);
        return;
    }
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    QString range;
    qint64 length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.toLower().startsWith("range:")) range = QString::fromLatin1(line.mid(6).trimmed());
        // An unreadable number gives 0, which counts as no body. When the header is repeated, the
        // last one wins.
        if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
    }
    const QString method = QString::fromLatin1(requestLine.value(0));
    // Paths are decoded before any lookup, so files, handlers and faults must be registered in
    // decoded form. A query string stays part of the path.
    const QString path = QUrl::fromPercentEncoding(requestLine.value(1));
    // The 4 is the blank line's "\r\n\r\n": with `end` at 100 and a length of 10, the request is
    // whole at 114 bytes. A length over the cap does not wait, so it gets its 413 at once.
    if (method == QLatin1String("POST") && length <= kMaxPostBody && buffer.size() - end - 4 < length)
        return;  // the body is still arriving
    socket->setProperty("answered", true);
    // Copied out before the buffer is cleared; bytes beyond the announced length are dropped.
    const QByteArray body = length > 0 && length <= kMaxPostBody ? buffer.mid(end + 4, length) : QByteArray();
    buffer.clear();
    record({path, range, method, body});
    if (method == QLatin1String("POST")) {
        if (length > kMaxPostBody) {
            socket->write(headers(413, 0));
            closeAfterWrite(socket);
            return;
        }
        respondToPost(socket, path, body);
        return;
    }
    respond(socket, path, range);
}

// Returns true when the fault replaced the whole reply. False leaves the reply to the caller, and
// respond then applies the remaining kinds while it sends the file.
bool WebHostPeer::answerFault(QTcpSocket* socket, const WebHostFault& fault) {
    switch (fault.kind) {
        case WebHostFault::Kind::redirect:
            // `bytes` doubles as the status code here: 307 sends a 307, and 0 falls back to 302.
            socket->write(headers(fault.bytes > 0 ? static_cast<int>(fault.bytes) : 302, 0,
                                  "Location: " + fault.location.toUtf8() + "\r\n"));
            closeAfterWrite(socket);
            return true;
        case WebHostFault::Kind::chunkedFlood:
            socket->write(headers(200, -1, "Transfer-Encoding: chunked\r\n"));
            sendChunkedFlood(socket, fault.bytes, flood_);
            return true;
        case WebHostFault::Kind::status:
            socket->write(headers(static_cast<int>(fault.bytes), 0));
            closeAfterWrite(socket);
            return true;
        case WebHostFault::Kind::endless:
            socket->write(headers(200, -1));
            sendEndlessly(socket);
            return true;
        default:
            return false;
    }
}

void WebHostPeer::respondToPost(QTcpSocket* socket, const QString& path, const QByteArray& body) {
    // POST looks up faults with an empty range, so a fault tied to a range does not match. A kind
    // that answerFault declines is used up without effect.
    if (const auto fault = takeFault(path, {}); fault && answerFault(socket, *fault)) return;
    const auto handler = postHandlers_.constFind(path);
    if (handler == postHandlers_.constEnd()) {
        // A path that exists as a file is there but takes no POST, hence 405 instead of 404.
        socket->write(headers(files_.contains(path) ? 405 : 404, 0));
        closeAfterWrite(socket);
        return;
    }
    const WebHostAnswer answer = (*handler)(body);
    // Written out by hand because headers() fixes the content type, while the handler chooses its
    // own.
    QByteArray out = statusLine(answer.status);
    out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nContent-Type: " + answer.contentType +
           "\r\nConnection: close\r\n\r\n" + answer.body;
    socket->write(out);
    closeAfterWrite(socket);
}

void WebHostPeer::respond(QTcpSocket* socket, const QString& path, const QString& range) {
    const auto fault = takeFault(path, range);
    if (fault && answerFault(socket, *fault)) return;
    if (!files_.contains(path)) {
        socket->write(headers(404, 0));
        closeAfterWrite(socket);
        return;
    }
    QByteArray content = files_.value(path);
    // Flips bits in bytes 0, 97, 194 and so on, which keeps the length but changes the content.
    // Only this copy is altered; the stored file stays intact.
    if (fault && fault->kind == WebHostFault::Kind::wrongBytes)
        for (qsizetype i = 0; i < content.size(); i += 97) content[i] = static_cast<char>(content[i] ^ 0x5a);

    int status = 200;
    qint64 from = 0;
    // Only an open-ended range such as "bytes=400-" is understood. Other forms, like "bytes=0-99",
    // get the whole file with 200.
    static const QRegularExpression rangePattern(QStringLiteral("^bytes=(\\d+)-$"));
    const auto match = rangePattern.match(range);
    const bool honourRange = match.hasMatch() && !(fault && fault->kind == WebHostFault::Kind::ignoreRange);
    if (honourRange) {
        from = match.captured(1).toLongLong();
        if (from >= content.size()) {
            socket->write(headers(416, 0, "Content-Range: bytes */" + QByteArray::number(content.size()) + "\r\n"));
            closeAfterWrite(socket);
            return;
        }
        // Replaces the start after the check above, so the reply describes the bytes it sends but
        // not those that were asked for.
        if (fault && fault->kind == WebHostFault::Kind::wrongRange) from = fault->bytes;
        status = 206;
    }
    // With 1000 bytes and "bytes=400-", 600 bytes follow under "bytes 400-999/1000".
    const QByteArray body = content.mid(from);
    QByteArray extra;
    if (status == 206)
        extra = "Content-Range: bytes " + QByteArray::number(from) + "-" + QByteArray::number(content.size() - 1) +
                "/" + QByteArray::number(content.size()) + "\r\n";
    socket->write(headers(status, body.size(), extra));
    // The head has already announced the full length, so closing after `bytes` bytes looks to the
    // client like a broken transfer.
    if (fault && fault->kind == WebHostFault::Kind::dropAfter) {
        socket->write(body.left(fault->bytes));
        closeAfterWrite(socket);
        return;
    }
    if (fault && fault->kind == WebHostFault::Kind::slow) {
        sendSlowly(socket, body, fault->delayMs);
        return;
    }
    socket->write(body);
    closeAfterWrite(socket);
}

}  // namespace testpeers
