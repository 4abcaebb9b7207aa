/*
 * Copies the server's protobuf replies into the client's own records. Most functions map field by
 * field, and lists keep the order of the reply. An unset submessage reads as its defaults, so
 * missing parts become empty strings or zeros and not errors. Only the session conversion can
 * fail, because it has to read the claims inside the token.
 */
#include "nakama/reply_conversions.h"

#include <algorithm>

namespace nakama {

namespace {

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

// The range of a timestamp: 0001-01-01T00:00:00Z .. 9999-12-31T23:59:59Z.
constexpr std::int64_t kMinTimestampSeconds = -62'135'596'800;
// At this bound the milliseconds come to about 2.5e14, far below the 64-bit limit of about 9.2e18.
constexpr std::int64_t kMaxTimestampSeconds = 253'402'300'799;

}  // namespace

Result<Session> sessionFromReply(const api::Session& reply) {
    // The user id and expiry come from the token's claims; a token without them makes the whole
    // reply malformed.
    auto session = Session::restore(fromStd(reply.token()), fromStd(reply.refresh_token()), reply.created());
    if (!session) return Failure::malformed(QStringLiteral("the server's session token could not be read"));
    return *session;
}

// Fields are given by position and are all strings, so a changed order in Account would compile
// and mix them up. A reply without a user gives an empty id and names.
Account accountFromReply(const api::Account& reply) {
    return Account{fromStd(reply.user().id()),       fromStd(reply.user().username()),
                   fromStd(reply.user().display_name()), fromStd(reply.custom_id()),
                   fromStd(reply.email()),               fromStd(reply.user().avatar_url()),
                   fromStd(reply.user().lang_tag()),     fromStd(reply.user().location()),
                   fromStd(reply.user().timezone())};
}

QList<StorageObject> objectsFromReply(const api::StorageObjects& reply) {
    QList<StorageObject> objects;
    for (const api::StorageObject& object : reply.objects()) {
        objects.append(StorageObject{fromStd(object.collection()), fromStd(object.key()), fromStd(object.user_id()),
                                     fromStd(object.value()), fromStd(object.version()), object.permission_read(),
                                     object.permission_write()});
    }
    return objects;
}

QList<StorageAck> acksFromReply(const api::StorageObjectAcks& reply) {
    QList<StorageAck> acks;
    for (const api::StorageObjectAck& ack : reply.acks()) {
        // Here the version comes before the user id, while StorageObject above takes the user id
        // first.
        acks.append(StorageAck{fromStd(ack.collection()), fromStd(ack.key()), fromStd(ack.version()),
                               fromStd(ack.user_id())});
    }
    return acks;
}

// Clamps both parts before combining them. Seconds 1 with nanos 500,000,000 gives 1500, and
// negative nanos count as 0. The nanos add at most 999 ms, so they never carry into the next
// second. An unset timestamp gives 0.
std::int64_t timestampMs(const google::protobuf::Timestamp& time) {
    const std::int64_t seconds = std::clamp<std::int64_t>(time.seconds(), kMinTimestampSeconds, kMaxTimestampSeconds);
    const std::int32_t nanos = std::clamp<std::int32_t>(time.nanos(), 0, 999'999'999);
    return seconds * 1000 + nanos / 1'000'000;
}

ChannelMessage channelMessageFromReply(const api::ChannelMessage& m) {
    ChannelMessage message;
    message.channelId = fromStd(m.channel_id());
    message.messageId = fromStd(m.message_id());
    // The code is an optional wrapper; an absent one reads as 0, the same as a code sent as 0.
    message.code = m.has_code() ? m.code().value() : 0;
    message.senderId = fromStd(m.sender_id());
    message.username = fromStd(m.username());
    message.content = fromStd(m.content());
    message.createTimeMs = timestampMs(m.create_time());
    message.updateTimeMs = timestampMs(m.update_time());
    message.persistent = m.has_persistent() && m.persistent().value();
    message.roomName = fromStd(m.room_name());
    message.userIdOne = fromStd(m.user_id_one());
    message.userIdTwo = fromStd(m.user_id_two());
    return message;
}

ChannelMessageList messageListFromReply(const api::ChannelMessageList& reply) {
    ChannelMessageList list;
    for (const api::ChannelMessage& m : reply.messages()) list.messages.append(channelMessageFromReply(m));
    list.nextCursor = fromStd(reply.next_cursor());
    list.prevCursor = fromStd(reply.prev_cursor());
    return list;
}

FriendList friendListFromReply(const api::FriendList& reply) {
    FriendList list;
    for (const api::Friend& f : reply.friends()) {
        // As with a message's code, an absent state and a state of 0 cannot be told apart
        // afterwards.
        list.friends.append(Friend{fromStd(f.user().id()), fromStd(f.user().username()),
                                   fromStd(f.user().display_name()), f.has_state() ? f.state().value() : 0});
    }
    list.cursor = fromStd(reply.cursor());
    return list;
}

std::optional<QString> rpcPayloadFromReply(const api::Rpc& reply) {
    if (reply.payload().empty()) return std::nullopt;
    return fromStd(reply.payload());
}

}  // namespace nakama
