/*
 * Turns stored chat messages into their protobuf form. The same field mapping serves a message on
 * its own and one wrapped in a realtime envelope, so both carry equal content.
 */
#include "game_server/peer_wire.h"

#include "nakama_realtime.pb.h"

namespace game_server_peer {

// 1500 ms becomes 1 second and 500,000,000 nanoseconds. `ms` must not be negative, as the
// remainder would then give negative nanoseconds, which a protobuf Timestamp does not allow.
void setTimestamp(google::protobuf::Timestamp* time, std::int64_t ms) {
    time->set_seconds(ms / 1000);
    time->set_nanos(int(ms % 1000) * 1'000'000);
}

void writeChannelMessage(const PeerMessage& m, const PeerChannel& channel, nakama::api::ChannelMessage* out) {
    out->set_channel_id(m.channelId);
    out->set_message_id(m.messageId);
    out->mutable_code()->set_value(m.code);
    out->set_sender_id(m.senderId);
    out->set_username(m.username);
    out->set_content(m.content);
    setTimestamp(out->mutable_create_time(), m.createMs);
    setTimestamp(out->mutable_update_time(), m.updateMs);
    out->mutable_persistent()->set_value(true);
    out->set_room_name(channel.roomName);
    out->set_user_id_one(channel.userIdOne);
    out->set_user_id_two(channel.userIdTwo);
}

QByteArray channelMessageFrame(const PeerMessage& message, const PeerChannel& channel) {
    nakama::realtime::Envelope envelope;
    writeChannelMessage(message, channel, envelope.mutable_channel_message());
    const std::string bytes = envelope.SerializeAsString();
    // The size is passed along because serialised protobuf may contain zero bytes.
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace game_server_peer
