#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>
#include <string>

#include "base/json.h"

namespace companion {

using base::json::Json;

/// The token counts of a reply's "usage"; a missing or non-numeric count reads as 0.
struct UsageCounts {
    qint64 hit = 0;
    qint64 miss = 0;
    qint64 out = 0;
};

/// One tool call of a reply: "id", "function"."name" and "function"."arguments" decoded to an object.
struct ToolCallFields {
    std::string id;
    QString name;
    Json arguments = Json::object();
};

/// What the client reads from a complete reply of the chat-completion service.
struct ChatReplyFields {
    QString model;
    bool hasUsage = false;
    UsageCounts usage;
    bool hasChoice = false;        // "choices" holds a first element that is an object
    QString finishReason;          // of the first choice
    std::optional<Json> message;   // the first choice's "message" object, as sent
    QString content;               // "message"."content", untrimmed
    qint64 reasoningLen = 0;       // length of "message"."reasoning_content"
    QList<ToolCallFields> toolCalls;  // one per element of a non-empty "message"."tool_calls"
};

/// A complete reply body; none when it is not a JSON object.
std::optional<ChatReplyFields> decodeChatReply(const QByteArray& body);

/// A tool call's "arguments" text: the object it holds, or an empty object for anything else.
Json decodeToolArguments(std::string_view arguments);

/// One line of a streamed reply (server-sent events), decoded.
struct StreamLine {
    enum class Kind {
        ignored,  // not a "data:" line, a blank payload, or a payload that is not a JSON reply chunk
        badText,  // a "data:" payload that is not valid UTF-8 (dropped whole)
        done,     // "[DONE]"
        chunk,    // a reply chunk: its first choice's finish reason and delta texts
    };
    Kind kind = Kind::ignored;
    std::optional<QString> finishReason;
    QString reasoning;
    QString content;
};

StreamLine decodeStreamLine(QByteArrayView line);

/// Cuts a streamed body into lines at "\n", "\r" or "\r\n" (the last leaves an empty line), in one
/// pass over each byte however the body is cut into pieces. A line still open beyond `maxLineBytes`
/// stops the splitting for good.
class EventLineSplitter {
public:
    explicit EventLineSplitter(qsizetype maxLineBytes) : maxLineBytes_(maxLineBytes) {}

    enum class Result { more, stopped, lineTooLong };

    /// Hands each complete line in `bytes` to `onLine` (a callable taking QByteArrayView and
    /// returning false to stop); the rest waits for the next piece.
    template <typename OnLine>
    Result add(QByteArrayView bytes, OnLine&& onLine) {
        if (tooLong_) return Result::lineTooLong;
        qsizetype from = 0;
        qsizetype scan = pending_.size();
        pending_.append(bytes);
        for (; scan < pending_.size(); ++scan) {
            const char c = pending_.at(scan);
            if (c != '\n' && c != '\r') continue;
            const QByteArrayView line(pending_.constData() + from, scan - from);
            from = scan + 1;
            if (!onLine(line)) {
                pending_.remove(0, from);
                return Result::stopped;
            }
        }
        pending_.remove(0, from);
        if (pending_.size() > maxLineBytes_) {
            tooLong_ = true;
            pending_.clear();
            return Result::lineTooLong;
        }
        return Result::more;
    }

    /// The bytes after the last line end.
    qsizetype pendingBytes() const { return pending_.size(); }

private:
    qsizetype maxLineBytes_;
    QByteArray pending_;
    bool tooLong_ = false;
};

}  // namespace companion
