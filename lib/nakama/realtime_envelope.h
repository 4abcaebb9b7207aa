#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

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

/// Reads one binary frame (an envelope in the protocol's protobuf form); none when it is no envelope.
std::optional<RealtimeEnvelope> decodeRealtimeEnvelope(const QByteArray& frame);

// Requests, as envelopes in protobuf form with the request id as "cid".
QByteArray encodeChannelJoin(const QString& cid, const QString& target, ChannelType type, bool persistence,
                             bool hidden);
QByteArray encodeChannelLeave(const QString& cid, const QString& channelId);
QByteArray encodeChannelMessageSend(const QString& cid, const QString& channelId, const QString& content);
QByteArray encodeChannelMessageUpdate(const QString& cid, const QString& channelId, const QString& messageId,
                                      const QString& content);
QByteArray encodeChannelMessageRemove(const QString& cid, const QString& channelId, const QString& messageId);

}  // namespace nakama
