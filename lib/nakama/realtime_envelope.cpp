/*
 * Translates between the protobuf envelopes on the wire and the plain Qt records the rest of the
 * client uses. Each encoder starts from an envelope that carries the request id, fills in one
 * request body and serializes it. The decoder goes the other way and picks the record from the
 * body that is set. The functions share no state, so they can be called in any order.
 */
#include "nakama/realtime_envelope.h"

#include <string>

#include "nakama/reply_conversions.h"
#include "nakama_realtime.pb.h"

namespace nakama {

namespace {

namespace rt = nakama::realtime;

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

// Gives UTF-8, the encoding protobuf string fields hold.
std::string std8(const QString& value) { return value.toStdString(); }

RealtimeChannel channelFrom(const rt::Channel& c) {
    return {fromStd(c.id()), fromStd(c.room_name()), fromStd(c.user_id_one()), fromStd(c.user_id_two())};
}

// The values are given by position, so they must follow the field order of ChannelMessageAck;
// three of them are strings, and a swap would still compile.
ChannelMessageAck ackFrom(const rt::ChannelMessageAck& a) {
    return {fromStd(a.channel_id()), fromStd(a.message_id()), fromStd(a.username()), timestampMs(a.create_time()),
            timestampMs(a.update_time())};
}

RealtimeError errorFrom(const rt::Error& e) { return {e.code(), fromStd(e.message())}; }

// ByteSizeLong gives the exact length, so serializing overwrites the whole uninitialized buffer.
QByteArray bytesOf(const rt::Envelope& envelope) {
    QByteArray bytes(static_cast<qsizetype>(envelope.ByteSizeLong()), Qt::Uninitialized);
    envelope.SerializeToArray(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

rt::Envelope withCid(const QString& cid) {
    rt::Envelope envelope;
    envelope.set_cid(std8(cid));
    return envelope;
}

}  // namespace

// Returns nothing when the bytes do not parse. An envelope whose body is not read here still comes
// back with its cid, so the request it answers can be completed.
std::optional<RealtimeEnvelope> decodeRealtimeEnvelope(const QByteArray& frame) {
    rt::Envelope parsed;
    if (!parsed.ParseFromArray(frame.constData(), static_cast<int>(frame.size()))) return std::nullopt;
    RealtimeEnvelope envelope;
    envelope.cid = fromStd(parsed.cid());
    switch (parsed.message_case()) {
    case rt::Envelope::kChannel:
        envelope.body = channelFrom(parsed.channel());
        break;
    case rt::Envelope::kChannelMessage:
        // Uses the same conversion as the message lists, so a live message and a listed one give
        // equal records for equal input.
        envelope.body = channelMessageFromReply(parsed.channel_message());
        break;
    case rt::Envelope::kChannelMessageAck:
        envelope.body = ackFrom(parsed.channel_message_ack());
        break;
    case rt::Envelope::kError:
        envelope.body = errorFrom(parsed.error());
        break;
    // The body stays monostate, which a caller expecting a certain record must treat as missing.
    default:  // a request echoed back, an empty reply, or a body we do not read
        break;
    }
    return envelope;
}

QByteArray encodeChannelJoin(const QString& cid, const QString& target, ChannelType type, bool persistence,
                             bool hidden) {
    rt::Envelope envelope = withCid(cid);
    rt::ChannelJoin* join = envelope.mutable_channel_join();
    join->set_target(std8(target));
    // The enum's numbers go on the wire, so a directMessage is sent as 2; renumbering ChannelType
    // would change the request.
    join->set_type(static_cast<int>(type));
    // These two are wrapper messages: setting the value even when it is false sends an explicit
    // false instead of leaving the field out.
    join->mutable_persistence()->set_value(persistence);
    join->mutable_hidden()->set_value(hidden);
    return bytesOf(envelope);
}

QByteArray encodeChannelLeave(const QString& cid, const QString& channelId) {
    rt::Envelope envelope = withCid(cid);
    envelope.mutable_channel_leave()->set_channel_id(std8(channelId));
    return bytesOf(envelope);
}

QByteArray encodeChannelMessageSend(const QString& cid, const QString& channelId, const QString& content) {
    rt::Envelope envelope = withCid(cid);
    rt::ChannelMessageSend* send = envelope.mutable_channel_message_send();
    send->set_channel_id(std8(channelId));
    send->set_content(std8(content));
    return bytesOf(envelope);
}

QByteArray encodeChannelMessageUpdate(const QString& cid, const QString& channelId, const QString& messageId,
                                      const QString& content) {
    rt::Envelope envelope = withCid(cid);
    rt::ChannelMessageUpdate* update = envelope.mutable_channel_message_update();
    update->set_channel_id(std8(channelId));
    update->set_message_id(std8(messageId));
    update->set_content(std8(content));
    return bytesOf(envelope);
}

QByteArray encodeChannelMessageRemove(const QString& cid, const QString& channelId, const QString& messageId) {
    rt::Envelope envelope = withCid(cid);
    rt::ChannelMessageRemove* remove = envelope.mutable_channel_message_remove();
    remove->set_channel_id(std8(channelId));
    remove->set_message_id(std8(messageId));
    return bytesOf(envelope);
}

}  // namespace nakama
