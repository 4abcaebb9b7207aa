#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

namespace voice {

/// The status line and the headers of an answer that matter to a file download.
struct HttpHead {
    int status = 0;
    std::optional<qint64> contentLength;  // none when absent or when the body is chunked
    QByteArray contentRange;              // the raw "Content-Range" value, empty when absent
};

/// Reads one HTTP/1.1 answer from the bytes of its connection, given in blocks as they arrive: the
/// head, after at most kMaxInterimAnswers interim (1xx) heads, then the body by its framing (a length,
/// chunks, or until the connection closes), each piece of which is handed on as it is read. It holds
/// only the head's text and one line of the chunk framing, each bounded, never the body. Its
/// callbacks may call `stop`.
class HttpAnswerReader {
public:
    /// All heads of the answer together, interim ones included.
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
    static constexpr int kMaxInterimAnswers = 8;
    static constexpr qsizetype kMaxChunkLine = 1024;
    static constexpr qsizetype kMaxTrailerBytes = 8 * 1024;

    std::function<void(const HttpHead&)> onHead;
    std::function<void(QByteArrayView)> onBody;

    /// Reads `bytes`; returns how many it used, fewer than given only once the answer has ended.
    qsizetype feed(QByteArrayView bytes);
    /// The connection has closed: ends the answer, with an error when it was cut short.
    void close();
    /// Ends the answer with `error` (unless it has ended).
    void stop(const QString& error);

    bool ended() const { return ended_; }
    /// Why the answer ended early; empty when it was read to its end.
    const QString& error() const { return error_; }
    /// Body bytes handed on (after the chunk framing is removed).
    qint64 bodyBytes() const { return bodyBytes_; }

private:
    enum class Phase { head, body, chunkSize, chunkData, chunkDataEnd, trailer, done };

    /// Takes bytes of `rest` up to the end of a line into `line_`; sets `*complete` when the line ended.
    qsizetype takeLine(QByteArrayView rest, qsizetype limit, bool* complete);
    void onLine(const QByteArray& line);
    void parseHead();
    void deliver(QByteArrayView bytes);

    Phase phase_ = Phase::head;
    QByteArray line_;
    QByteArray headText_;
    qsizetype headBytes_ = 0;
    qsizetype trailerBytes_ = 0;
    int interimAnswers_ = 0;
    HttpHead head_;
    qint64 remaining_ = -1;  // body bytes still to come by its length, or in the current chunk
    qint64 bodyBytes_ = 0;
    bool ended_ = false;
    QString error_;
};

}  // namespace voice
