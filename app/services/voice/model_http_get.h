#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "base/shared_result.h"
#include "services/voice/http_answer_reader.h"

class QAbstractSocket;
class QTimer;

namespace voice {

/// One HTTP/1.1 GET over a socket of its own (TLS for https), for files too large to hold: the body
/// is handed on as it arrives and never more than a small fixed amount of it is held, whatever its
/// framing (length, chunked, or until the connection closes) and however fast it comes, because the
/// socket reads no more from the connection until the last piece has been handed on. The answer is
/// read in blocks by an HttpAnswerReader. Redirects are not followed: a 3xx is an answer like any
/// other. The transfer fails when nothing arrives for the inactivity time-out, and when it has not
/// ended by its deadline however it trickles. The caller's callbacks may call `abort`.
class ModelHttpGet final : public QObject {
public:
    /// Bytes held from the connection at most: the socket's buffer, and one block read from it (the
    /// head and the chunk-size lines are bounded by the reader).
    static constexpr qint64 kSocketBufferBytes = 64 * 1024;

    ModelHttpGet(QUrl url, QByteArray range, int inactivityTimeoutMs, qint64 deadlineMs);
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
    qint64 bodyBytes() const { return reader_.bodyBytes(); }

private:
    void sendRequest();
    void onReadable();
    void onClosed();
    /// Feeds what the socket holds to the reader, a block at a time; false once the answer has ended.
    bool consume();
    void finish(const QString& error);

    QUrl url_;
    QByteArray range_;
    int inactivityTimeoutMs_;
    qint64 deadlineMs_;
    std::unique_ptr<QAbstractSocket> socket_;
    QTimer* inactivity_ = nullptr;
    QTimer* deadline_ = nullptr;
    HttpAnswerReader reader_;
    bool finished_ = false;
    QString error_;
    std::shared_ptr<base::SharedResult<bool>> ended_ = std::make_shared<base::SharedResult<bool>>();
};

}  // namespace voice
