/*
 * Runs one GET from connecting to a single end and passes what the reader parses to the caller's
 * callbacks. start() wires the socket's signals and both timers before it connects; the request
 * goes out once the connection is ready, and arriving bytes pass through consume() into reader_.
 * Success, failure, time-out and abort all meet in finish(), which settles the state once and then
 * completes ended_.
 */
#include "services/voice/model_http_get.h"

#include <QTcpSocket>
#include <QTimer>
#include <chrono>
#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif

namespace voice {
namespace {

// An IPv6 host gets its brackets back, and the port is named only when it differs from the
// scheme's default: 8443 on https is appended, 443 is left out.
QByteArray hostHeader(const QUrl& url) {
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':')) host = '[' + host + ']';
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    if (url.port(defaultPort) != defaultPort) host += ':' + QByteArray::number(url.port());
    return host;
}

}  // namespace

ModelHttpGet::ModelHttpGet(QUrl url, QByteArray range, int inactivityTimeoutMs, qint64 deadlineMs)
    : url_(std::move(url)), range_(std::move(range)), inactivityTimeoutMs_(inactivityTimeoutMs), deadlineMs_(deadlineMs) {
    reader_.onHead = [this](const HttpHead& head) {
        if (onHead) onHead(head);
    };
    reader_.onBody = [this](QByteArrayView bytes) {
        if (onBody) onBody(bytes);
    };
}

ModelHttpGet::~ModelHttpGet() {
    if (socket_) {
        // Disconnected first, because abort() can emit disconnected and onClosed must not run on
        // an object being destroyed.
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
        // With TLS the request waits for the handshake, not just for the TCP connection.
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
        // A server may end its answer by closing, so this is left to onClosed, which reads the
        // rest before deciding; a disconnected signal after it finds finished_ set.
        if (error == QAbstractSocket::RemoteHostClosedError) return onClosed();
        finish(QStringLiteral("model download failed: %1").arg(socket_->errorString()));
    });
    inactivity_ = new QTimer(this);
    inactivity_->setSingleShot(true);
    connect(inactivity_, &QTimer::timeout, this, [this] {
        finish(QStringLiteral("model download failed: nothing arrived for %1 ms").arg(inactivityTimeoutMs_));
    });
    inactivity_->start(inactivityTimeoutMs_);
    // Unlike inactivity_, this timer is not restarted by arriving bytes, and connecting counts
    // towards it.
    deadline_ = new QTimer(this);
    deadline_->setSingleShot(true);
    connect(deadline_, &QTimer::timeout, this, [this] {
        finish(QStringLiteral("model download failed: not done within %1 s").arg(deadlineMs_ / 1000));
    });
    deadline_->start(std::chrono::milliseconds(deadlineMs_));
    const quint16 port = static_cast<quint16>(url_.port(tls ? 443 : 80));
#if QT_CONFIG(ssl)
    if (tls) return static_cast<QSslSocket*>(socket_.get())->connectToHostEncrypted(url_.host(), port);
#endif
    socket_->connectToHost(url_.host(), port);
}

void ModelHttpGet::sendRequest() {
    if (finished_) return;
    QByteArray request = "GET " + url_.path(QUrl::FullyEncoded).toLatin1();
    // Four characters are just "GET " with an empty path, and the request line needs at least "/".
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
    // Bytes still buffered may complete the answer, so they are fed before the reader is told of
    // the close; its error, empty or not, becomes the result.
    if (!consume()) return;
    reader_.close();
    finish(reader_.error());
}

bool ModelHttpGet::consume() {
    // Feeding may run a callback that aborts, so finished_ is checked again before each block.
    while (!finished_ && socket_->bytesAvailable() > 0) {
        const QByteArray block = socket_->read(kSocketBufferBytes);
        reader_.feed(block);
        if (reader_.ended()) {
            finish(reader_.error());
            return false;
        }
    }
    return !finished_;
}

void ModelHttpGet::finish(const QString& error) {
    if (finished_) return;
    // Set before the rest so that a nested or later call returns at once and the first error
    // stands.
    finished_ = true;
    error_ = error;
    if (inactivity_ != nullptr) inactivity_->stop();
    if (deadline_ != nullptr) deadline_->stop();
    reader_.stop(error);
    if (socket_) {
        socket_->disconnect(this);
        // Aborted but not deleted, since this may run inside one of the socket's own signals.
        socket_->abort();
    }
    ended_->complete(true);  // the waiter resumes on a later turn, outside the socket's signal
}

}  // namespace voice
