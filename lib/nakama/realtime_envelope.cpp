#include "nakama/realtime_envelope.h"

#include <QDateTime>
#include <QTimeZone>

namespace nakama {

namespace {

using base::json::Json;

QString text(const Json& object, std::string_view key) {
    return base::json::readQString(object, key).value_or(QString());
}

std::string std8(const QString& value) { return value.toStdString(); }

std::int64_t time(const Json& object, std::string_view key) { return parseRealtimeTime(text(object, key)); }

RealtimeChannel channelFrom(const Json& object) {
    return {text(object, "id"), text(object, "room_name"), text(object, "user_id_one"), text(object, "user_id_two")};
}

ChannelMessageAck ackFrom(const Json& object) {
    return {text(object, "channel_id"), text(object, "message_id"), text(object, "username"),
            time(object, "create_time"), time(object, "update_time")};
}

RealtimeError errorFrom(const Json& object) {
    return {static_cast<int>(base::json::readInt(object, "code").value_or(0)), text(object, "message")};
}

QByteArray envelope(const QString& cid, const char* key, Json body) {
    return base::json::dumpBytes(Json{{"cid", std8(cid)}, {key, std::move(body)}});
}

}  // namespace

std::optional<RealtimeEnvelope> decodeRealtimeEnvelope(const QByteArray& bytes) {
    const auto parsed = base::json::parse(bytes);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    RealtimeEnvelope envelope;
    envelope.cid = text(*parsed, "cid");
    if (const Json* body = base::json::readObject(*parsed, "channel"); body && body->is_object()) {
        envelope.body = channelFrom(*body);
    } else if (const Json* body = base::json::readObject(*parsed, "channel_message"); body && body->is_object()) {
        envelope.body = channelMessageFromJson(*body);
    } else if (const Json* body = base::json::readObject(*parsed, "channel_message_ack"); body && body->is_object()) {
        envelope.body = ackFrom(*body);
    } else if (const Json* body = base::json::readObject(*parsed, "error"); body && body->is_object()) {
        envelope.body = errorFrom(*body);
    }
    return envelope;
}

QByteArray encodeChannelJoin(const QString& cid, const QString& target, ChannelType type, bool persistence,
                             bool hidden) {
    return envelope(cid, "channel_join",
                    Json{{"target", std8(target)},
                         {"type", static_cast<int>(type)},
                         {"persistence", persistence},
                         {"hidden", hidden}});
}

QByteArray encodeChannelLeave(const QString& cid, const QString& channelId) {
    return envelope(cid, "channel_leave", Json{{"channel_id", std8(channelId)}});
}

QByteArray encodeChannelMessageSend(const QString& cid, const QString& channelId, const QString& content) {
    return envelope(cid, "channel_message_send", Json{{"channel_id", std8(channelId)}, {"content", std8(content)}});
}

QByteArray encodeChannelMessageUpdate(const QString& cid, const QString& channelId, const QString& messageId,
                                      const QString& content) {
    return envelope(cid, "channel_message_update",
                    Json{{"channel_id", std8(channelId)}, {"message_id", std8(messageId)}, {"content", std8(content)}});
}

QByteArray encodeChannelMessageRemove(const QString& cid, const QString& channelId, const QString& messageId) {
    return envelope(cid, "channel_message_remove",
                    Json{{"channel_id", std8(channelId)}, {"message_id", std8(messageId)}});
}

Json channelMessageToJson(const ChannelMessage& m) {
    Json object{{"channel_id", std8(m.channelId)},
                {"message_id", std8(m.messageId)},
                {"code", m.code},
                {"sender_id", std8(m.senderId)},
                {"username", std8(m.username)},
                {"content", std8(m.content)},
                {"create_time", std8(formatRealtimeTime(m.createTimeMs))},
                {"update_time", std8(formatRealtimeTime(m.updateTimeMs))},
                {"persistent", m.persistent}};
    if (!m.roomName.isEmpty()) object["room_name"] = std8(m.roomName);
    if (!m.userIdOne.isEmpty()) object["user_id_one"] = std8(m.userIdOne);
    if (!m.userIdTwo.isEmpty()) object["user_id_two"] = std8(m.userIdTwo);
    return object;
}

ChannelMessage channelMessageFromJson(const Json& object) {
    ChannelMessage m;
    m.channelId = text(object, "channel_id");
    m.messageId = text(object, "message_id");
    m.code = static_cast<int>(base::json::readInt(object, "code").value_or(0));
    m.senderId = text(object, "sender_id");
    m.username = text(object, "username");
    m.content = text(object, "content");
    m.createTimeMs = time(object, "create_time");
    m.updateTimeMs = time(object, "update_time");
    m.persistent = base::json::readBool(object, "persistent").value_or(false);
    m.roomName = text(object, "room_name");
    m.userIdOne = text(object, "user_id_one");
    m.userIdTwo = text(object, "user_id_two");
    return m;
}

QString formatRealtimeTime(std::int64_t ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toString(Qt::ISODateWithMs);
}

std::int64_t parseRealtimeTime(const QString& value) {
    if (value.isEmpty()) return 0;
    const QDateTime time = QDateTime::fromString(value, Qt::ISODateWithMs);
    return time.isValid() ? time.toMSecsSinceEpoch() : 0;
}

}  // namespace nakama
