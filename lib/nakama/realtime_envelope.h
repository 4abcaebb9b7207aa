#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

#include "base/json.h"
#include "nakama/channel_message.h"

namespace nakama {

/// The kinds of chat channel a join names.
enum class ChannelType { room = 1, directMessage = 2, group = 3 };

/// A joined channel, as the server answers a join.
struct RealtimeChannel {
    QString id;
    QString roomName;
    QString userIdOne;
    QString userIdTwo;
};

/// The server's receipt of a sent, updated or removed message.
struct ChannelMessageAck {
    QString channelId;
    QString messageId;
    QString username;
    std::int64_t createTimeMs = 0;
    std::int64_t updateTimeMs = 0;
};

/// An error the server answers a request with.
struct RealtimeError {
    int code = 0;
    QString message;
};

/// One envelope received on the realtime socket. `cid` names the request it answers (empty for
/// events); a body the client does not read (presence events, an empty reply) is monostate.
struct RealtimeEnvelope {
    QString cid;
    std::variant<std::monostate, RealtimeChannel, ChannelMessage, ChannelMessageAck, RealtimeError> body;
};

/// Reads one text frame; none when it is no JSON object.
std::optional<RealtimeEnvelope> decodeRealtimeEnvelope(const QByteArray& text);

// Requests, in the JSON form of the realtime API (snake_case fields, the request id as "cid").
QByteArray encodeChannelJoin(const QString& cid, const QString& target, ChannelType type, bool persistence,
                             bool hidden);
QByteArray encodeChannelLeave(const QString& cid, const QString& channelId);
QByteArray encodeChannelMessageSend(const QString& cid, const QString& channelId, const QString& content);
QByteArray encodeChannelMessageUpdate(const QString& cid, const QString& channelId, const QString& messageId,
                                      const QString& content);
QByteArray encodeChannelMessageRemove(const QString& cid, const QString& channelId, const QString& messageId);

/// A channel message as its JSON object, and back (absent fields read as empty or 0).
base::json::Json channelMessageToJson(const ChannelMessage& message);
ChannelMessage channelMessageFromJson(const base::json::Json& object);

/// Times travel as RFC 3339 texts in UTC with milliseconds ("2026-01-02T03:04:05.678Z").
QString formatRealtimeTime(std::int64_t ms);
/// 0 when the text is no such time.
std::int64_t parseRealtimeTime(const QString& text);

}  // namespace nakama
