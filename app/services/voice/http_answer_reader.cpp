/*
 * Turns the bytes of one HTTP connection into a head and a stream of body pieces, with a state
 * machine that keeps its place between blocks. feed either passes body bytes straight to deliver
 * or gathers a line with takeLine, which onLine then interprets by the current phase. parseHead
 * chooses the body's framing from the headers. A complete answer, a malformed one and a callback
 * that wants to quit all end in stop, and close decides what a dropped connection means for the
 * phase reached.
 */
#include "services/voice/http_answer_reader.h"

#include <QList>
#include <algorithm>

namespace voice {
namespace {

std::optional<qint64> parseLength(const QByteArray& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < 0) return std::nullopt;
    return value;
}

QString failed(const char* why) { return QStringLiteral("model download failed: ") + QLatin1String(why); }

}  // namespace

qsizetype HttpAnswerReader::feed(QByteArrayView bytes) {
    qsizetype used = 0;
    while (!ended_) {
        // Tested before the block's size, so an answer without a body ends in the same call that
        // completed its head, even when no byte is left.
        if (phase_ == Phase::done) {
            stop({});
            break;
        }
        if (used == bytes.size()) break;
        const QByteArrayView rest = bytes.sliced(used);
        if (phase_ == Phase::body || phase_ == Phase::chunkData) {
            // A negative remaining_ means the body runs until the connection closes, so the whole
            // block is taken and the count stays as it is.
            const qint64 take = remaining_ < 0 ? rest.size() : std::min<qint64>(rest.size(), remaining_);
            used += take;
            if (remaining_ >= 0) remaining_ -= take;
            deliver(rest.first(take));
            // A body of known length is finished here, while a chunk must still be followed by its
            // own line end.
            if (remaining_ == 0) phase_ = phase_ == Phase::body ? Phase::done : Phase::chunkDataEnd;
            continue;
        }
        const bool inHead = phase_ == Phase::head;
        bool complete = false;
        const qsizetype taken = takeLine(rest, inHead ? kMaxHeadBytes : kMaxChunkLine, &complete);
        used += taken;
        if (inHead) {
            // This count is not reset between heads, so interim answers share one bound with the
            // final one.
            headBytes_ += taken;
            if (headBytes_ > kMaxHeadBytes) stop(failed("the answer's head is too long"));
        }
        if (complete && !ended_) {
            // onLine can end in stop, which clears line_, so the line is handed over as a separate
            // object.
            QByteArray line = std::move(line_);
            line_.clear();
            if (line.endsWith('\r')) line.chop(1);
            onLine(line);
        }
    }
    return used;
}

// A line may be split over blocks: "5\r" is kept as incomplete, then "\nab" completes it, using
// one byte and keeping none.
qsizetype HttpAnswerReader::takeLine(QByteArrayView rest, qsizetype limit, bool* complete) {
    const qsizetype newline = rest.indexOf('\n');
    *complete = newline >= 0;
    const qsizetype taken = *complete ? newline + 1 : rest.size();
    const qsizetype kept = *complete ? newline : rest.size();
    if (line_.size() + kept > limit) {
        stop(phase_ == Phase::head ? failed("the answer's head is too long")
                                   : failed("a line of the answer is too long"));
        return taken;
    }
    line_.append(rest.first(kept));
    return taken;
}

void HttpAnswerReader::onLine(const QByteArray& line) {
    switch (phase_) {
        case Phase::head:
            // An empty line ends the head. If it comes before any status line, parseHead gets an
            // empty text and refuses it.
            if (line.isEmpty()) return parseHead();
            headText_ += line + '\n';
            return;
        case Phase::chunkSize: {
            const qsizetype extension = line.indexOf(';');
            const QByteArray size = (extension < 0 ? line : line.left(extension)).trimmed();
            bool ok = false;
            // Sizes are hexadecimal and anything after a semicolon is dropped: "1a;x=1" announces
            // 26 bytes. Size 0 leads to the trailer instead of more data.
            remaining_ = size.toLongLong(&ok, 16);
            if (!ok || remaining_ < 0 || size.isEmpty()) return stop(failed("a malformed chunk"));
            phase_ = remaining_ == 0 ? Phase::trailer : Phase::chunkData;
            return;
        }
        case Phase::chunkDataEnd:
            if (!line.isEmpty()) return stop(failed("a malformed chunk"));
            phase_ = Phase::chunkSize;
            return;
        case Phase::trailer:
            // The 2 stands for the line ending already removed. Trailer lines are counted but
            // their content is dropped.
            trailerBytes_ += line.size() + 2;
            if (trailerBytes_ > kMaxTrailerBytes) return stop(failed("the answer's trailer is too long"));
            if (line.isEmpty()) phase_ = Phase::done;
            return;
        default:
            return;
    }
}

void HttpAnswerReader::parseHead() {
    const QList<QByteArray> lines = headText_.split('\n');
    headText_.clear();
    const QList<QByteArray> status = lines.value(0).split(' ');
    bool ok = false;
    head_ = HttpHead{};
    head_.status = status.value(1).toInt(&ok);
    if (!status.value(0).startsWith("HTTP/1.") || !ok || head_.status < 100 || head_.status > 999)
        return stop(failed("not an HTTP answer"));
    // The phase stays at head and headText_ is already empty, so the next line starts a fresh
    // head.
    if (head_.status < 200) {  // an interim answer: the real one follows
        if (++interimAnswers_ > kMaxInterimAnswers) stop(failed("too many interim answers"));
        return;
    }
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        if (name == "content-length") {
            head_.contentLength = parseLength(value);
            if (!head_.contentLength) return stop(failed("a malformed Content-Length"));
        } else if (name == "transfer-encoding") {
            chunked = value.toLower().endsWith("chunked");
        } else if (name == "content-range") {
            head_.contentRange = value;
        }
    }
    // Chunk framing overrides a stated length, and the length is cleared before onHead so the
    // callback does not see it.
    if (chunked) head_.contentLength.reset();
    if (onHead) onHead(head_);
    // onHead may have called stop, in which case no framing is chosen.
    if (ended_) return;
    // These two statuses carry no body, whatever the headers say.
    if (head_.status == 204 || head_.status == 304) {
        phase_ = Phase::done;
    } else if (chunked) {
        phase_ = Phase::chunkSize;
    } else {
        remaining_ = head_.contentLength.value_or(-1);
        phase_ = remaining_ == 0 ? Phase::done : Phase::body;
    }
}

void HttpAnswerReader::deliver(QByteArrayView bytes) {
    if (bytes.isEmpty()) return;
    bodyBytes_ += bytes.size();
    if (onBody) onBody(bytes);
}

void HttpAnswerReader::close() {
    if (ended_) return;
    switch (phase_) {
        case Phase::body:
            if (remaining_ < 0) return stop({});  // no length: the body ends with the connection
            // With 40 bytes delivered and 60 remaining, this reports 40 of 100.
            return stop(QStringLiteral("model download ended after %1 of %2 bytes")
                            .arg(bodyBytes_)
                            .arg(bodyBytes_ + remaining_));
        case Phase::head:
            return stop(failed("the connection closed before an answer"));
        case Phase::done:
            return stop({});
        default:
            return stop(QStringLiteral("model download ended after %1 bytes, within its chunks").arg(bodyBytes_));
    }
}

void HttpAnswerReader::stop(const QString& error) {
    // The first call fixes the result, so a later error cannot replace an earlier one or a normal
    // end.
    if (ended_) return;
    ended_ = true;
    error_ = error;
    line_.clear();
    headText_.clear();
}

}  // namespace voice
