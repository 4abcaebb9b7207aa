#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "base/shared_result.h"

class QAbstractSocket;
class QTimer;

namespace voice {

/// The status line and the headers of an answer that matter to a file download.
struct HttpHead {
    int status = 0;
    std::optional<qint64> contentLength;  // none when absent or when the body is chunked
    QByteArray contentRange;              // the raw "Content-Range" value, empty when absent
};

/// One HTTP/1.1 GET over a socket of its own (TLS for https), for files too large to hold: the body
/// is handed on as it arrives and never more than a small fixed amount of it is held, whatever its
/// framing (length, chunked, or until the connection closes) and however fast it comes, because the
/// socket reads no more from the connection until the last piece has been handed on. Redirects are
/// not followed: a 3xx is an answer like any other. The caller's callbacks may call `abort`.
class ModelHttpGet final : public QObject {
public:
    /// Bytes held from the connection at most: the socket's buffer (the header and chunk-size lines are
    /// bounded separately).
    static constexpr qint64 kSocketBufferBytes = 64 * 1024;

    ModelHttpGet(QUrl url, QByteArray range, int inactivityTimeoutMs);
    ~ModelHttpGet() override;

    std::function<void(const HttpHead&)> onHead;
    std::function<void(QByteArrayView)> onBody;

    /// Connects and sends the request; `ended` completes, also after a failure to connect.
    void start();
    /// Ends the transfer with `error` (unless it has ended).
    void abort(const QString& error);
    /// Completes (its waiters resume on a later turn) when the transfer has ended, whatever the way.
    const std::shared_ptr<base::SharedResult<bool>>& ended() const { return ended_; }

    bool isFinished() const { return finished_; }
    /// Why the transfer ended early; empty when the answer was read to its end.
    const QString& error() const { return error_; }
    /// Body bytes received (after the chunk framing is removed).
    qint64 bodyBytes() const { return bodyBytes_; }

private:
    enum class Phase { head, body, chunkSize, chunkData, chunkDataEnd, trailer, done };

    void sendRequest();
    void onReadable();
    void onClosed();
    /// Takes what the socket holds, as far as the current phase can use it; false once ended.
    bool consume();
    bool readLine(QByteArray* line, qsizetype limit);
    void parseHead();
    void deliver(const QByteArray& bytes);
    void finish(const QString& error);

    QUrl url_;
    QByteArray range_;
    int inactivityTimeoutMs_;
    std::unique_ptr<QAbstractSocket> socket_;
    QTimer* inactivity_ = nullptr;
    Phase phase_ = Phase::head;
    QByteArray headText_;
    QByteArray line_;
    HttpHead head_;
    qint64 remaining_ = -1;  // body bytes still to come by its length, or in the current chunk
    qint64 bodyBytes_ = 0;
    bool finished_ = false;
    QString error_;
    std::shared_ptr<base::SharedResult<bool>> ended_ = std::make_shared<base::SharedResult<bool>>();
};

}  // namespace voice
