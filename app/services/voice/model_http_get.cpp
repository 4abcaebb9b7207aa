#include "services/voice/model_http_get.h"

#include <QTcpSocket>
#include <QTimer>
#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif

namespace voice {
namespace {

constexpr qsizetype kMaxHeadBytes = 64 * 1024;
constexpr qsizetype kMaxChunkLine = 1024;
constexpr qsizetype kMaxTrailerBytes = 8 * 1024;

QByteArray hostHeader(const QUrl& url) {
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':')) host = '[' + host + ']';
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    if (url.port(defaultPort) != defaultPort) host += ':' + QByteArray::number(url.port());
    return host;
}

std::optional<qint64> parseLength(const QByteArray& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < 0) return std::nullopt;
    return value;
}

}  // namespace

ModelHttpGet::ModelHttpGet(QUrl url, QByteArray range, int inactivityTimeoutMs)
    : url_(std::move(url)), range_(std::move(range)), inactivityTimeoutMs_(inactivityTimeoutMs) {}

ModelHttpGet::~ModelHttpGet() {
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
}

void ModelHttpGet::start() {
    const bool tls = url_.scheme() == QLatin1String("https");
    if ((!tls && url_.scheme() != QLatin1String("http")) || url_.host().isEmpty())
        return finish(QStringLiteral("model download failed: %1 is not an http or https address")
                          .arg(url_.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
#if QT_CONFIG(ssl)
    if (tls) {
        auto* ssl = new QSslSocket();
        socket_.reset(ssl);
        // A certificate that does not verify ends the transfer (the errors are not ignored).
        connect(ssl, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
            finish(QStringLiteral("model download failed: %1").arg(errors.value(0).errorString()));
        });
        connect(ssl, &QSslSocket::encrypted, this, [this] { sendRequest(); });
    }
#else
    if (tls) return finish(QStringLiteral("model download failed: TLS is not available"));
#endif
    if (!socket_) {
        socket_ = std::make_unique<QTcpSocket>();
        connect(socket_.get(), &QAbstractSocket::connected, this, [this] { sendRequest(); });
    }
    // Bytes stay in the connection, not here, until what was read has been handed on.
    socket_->setReadBufferSize(kSocketBufferBytes);
    connect(socket_.get(), &QIODevice::readyRead, this, &ModelHttpGet::onReadable);
    connect(socket_.get(), &QAbstractSocket::disconnected, this, &ModelHttpGet::onClosed);
    connect(socket_.get(), &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError) return onClosed();
        finish(QStringLiteral("model download failed: %1").arg(socket_->errorString()));
    });
    inactivity_ = new QTimer(this);
    inactivity_->setSingleShot(true);
    connect(inactivity_, &QTimer::timeout, this, [this] {
        finish(QStringLiteral("model download failed: nothing arrived for %1 ms").arg(inactivityTimeoutMs_));
    });
    inactivity_->start(inactivityTimeoutMs_);
    const quint16 port = static_cast<quint16>(url_.port(tls ? 443 : 80));
#if QT_CONFIG(ssl)
    if (tls) return static_cast<QSslSocket*>(socket_.get())->connectToHostEncrypted(url_.host(), port);
#endif
    socket_->connectToHost(url_.host(), port);
}

void ModelHttpGet::sendRequest() {
    if (finished_) return;
    QByteArray request = "GET " + url_.path(QUrl::FullyEncoded).toLatin1();
    if (request.size() == 4) request += '/';
    if (url_.hasQuery()) request += '?' + url_.query(QUrl::FullyEncoded).toLatin1();
    request += " HTTP/1.1\r\nHost: " + hostHeader(url_) +
               "\r\nAccept-Encoding: identity\r\nConnection: close\r\nUser-Agent: virnak\r\n";
    if (!range_.isEmpty()) request += "Range: " + range_ + "\r\n";
    request += "\r\n";
    socket_->write(request);
    inactivity_->start(inactivityTimeoutMs_);
}

void ModelHttpGet::abort(const QString& error) { finish(error); }

void ModelHttpGet::onReadable() {
    if (finished_) return;
    inactivity_->start(inactivityTimeoutMs_);
    consume();
}

void ModelHttpGet::onClosed() {
    if (finished_) return;
    if (!consume()) return;
    switch (phase_) {
        case Phase::body:
            if (remaining_ < 0) return finish({});  // no length: the body ends with the connection
            return finish(QStringLiteral("model download ended after %1 of %2 bytes")
                              .arg(bodyBytes_)
                              .arg(bodyBytes_ + remaining_));
        case Phase::head:
            return finish(QStringLiteral("model download failed: the connection closed before an answer"));
        case Phase::done:
            return finish({});
        default:
            return finish(QStringLiteral("model download ended after %1 bytes, within its chunks").arg(bodyBytes_));
    }
}

bool ModelHttpGet::readLine(QByteArray* line, qsizetype limit) {
    while (socket_->bytesAvailable() > 0) {
        char c = 0;
        if (!socket_->getChar(&c)) return false;
        if (c == '\n') {
            *line = line_;
            line_.clear();
            if (line->endsWith('\r')) line->chop(1);
            return true;
        }
        line_.append(c);
        if (line_.size() > limit) {
            finish(QStringLiteral("model download failed: a line of the answer is too long"));
            return false;
        }
    }
    return false;
}

void ModelHttpGet::parseHead() {
    const QList<QByteArray> lines = headText_.split('\n');
    const QList<QByteArray> status = lines.value(0).split(' ');
    bool ok = false;
    head_ = HttpHead{};
    head_.status = status.value(1).toInt(&ok);
    if (!status.value(0).startsWith("HTTP/1.") || !ok) return finish(QStringLiteral("model download failed: not an HTTP answer"));
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        if (name == "content-length") {
            head_.contentLength = parseLength(value);
            if (!head_.contentLength) return finish(QStringLiteral("model download failed: a malformed Content-Length"));
        } else if (name == "transfer-encoding") {
            chunked = value.toLower().endsWith("chunked");
        } else if (name == "content-range") {
            head_.contentRange = value;
        }
    }
    if (chunked) head_.contentLength.reset();
    if (head_.status >= 100 && head_.status < 200) {  // an interim answer: the real one follows
        headText_.clear();
        return;
    }
    if (onHead) onHead(head_);
    if (finished_) return;
    if (head_.status == 204 || head_.status == 304) {
        phase_ = Phase::done;
    } else if (chunked) {
        phase_ = Phase::chunkSize;
    } else {
        phase_ = Phase::body;
        remaining_ = head_.contentLength.value_or(-1);
        if (remaining_ == 0) phase_ = Phase::done;
    }
}

void ModelHttpGet::deliver(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    bodyBytes_ += bytes.size();
    if (onBody) onBody(bytes);
}

bool ModelHttpGet::consume() {
    QByteArray line;
    while (!finished_) {
        switch (phase_) {
            case Phase::head:
                if (!readLine(&line, kMaxHeadBytes)) return !finished_;
                if (!line.isEmpty()) {
                    headText_ += line + '\n';
                    if (headText_.size() > kMaxHeadBytes)
                        finish(QStringLiteral("model download failed: the answer's head is too long"));
                    break;
                }
                parseHead();
                break;
            case Phase::body: {
                const qint64 available = socket_->bytesAvailable();
                if (available <= 0) return true;
                deliver(socket_->read(remaining_ < 0 ? available : std::min(available, remaining_)));
                if (remaining_ >= 0) {
                    remaining_ = head_.contentLength.value_or(0) - bodyBytes_;
                    if (remaining_ <= 0) phase_ = Phase::done;
                }
                break;
            }
            case Phase::chunkSize: {
                if (!readLine(&line, kMaxChunkLine)) return !finished_;
                const qsizetype extension = line.indexOf(';');
                const QByteArray size = (extension < 0 ? line : line.left(extension)).trimmed();
                bool ok = false;
                remaining_ = size.toLongLong(&ok, 16);
                if (!ok || remaining_ < 0 || size.isEmpty()) {
                    finish(QStringLiteral("model download failed: a malformed chunk"));
                    break;
                }
                phase_ = remaining_ == 0 ? Phase::trailer : Phase::chunkData;
                headText_.clear();
                break;
            }
            case Phase::chunkData: {
                const qint64 available = socket_->bytesAvailable();
                if (available <= 0) return true;
                const QByteArray piece = socket_->read(std::min(available, remaining_));
                remaining_ -= piece.size();
                deliver(piece);
                if (remaining_ == 0) phase_ = Phase::chunkDataEnd;
                break;
            }
            case Phase::chunkDataEnd:
                if (!readLine(&line, kMaxChunkLine)) return !finished_;
                if (!line.isEmpty()) {
                    finish(QStringLiteral("model download failed: a malformed chunk"));
                    break;
                }
                phase_ = Phase::chunkSize;
                break;
            case Phase::trailer:
                if (!readLine(&line, kMaxChunkLine)) return !finished_;
                headText_ += line;
                if (headText_.size() > kMaxTrailerBytes) {
                    finish(QStringLiteral("model download failed: the answer's trailer is too long"));
                    break;
                }
                if (line.isEmpty()) phase_ = Phase::done;
                break;
            case Phase::done:
                finish({});
                break;
        }
    }
    return false;
}

void ModelHttpGet::finish(const QString& error) {
    if (finished_) return;
    finished_ = true;
    error_ = error;
    if (inactivity_ != nullptr) inactivity_->stop();
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
    ended_->complete(true);  // the waiter resumes on a later turn, outside the socket's signal
}

}  // namespace voice
