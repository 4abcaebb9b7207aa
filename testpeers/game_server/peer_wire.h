#pragma once

#include <QByteArray>
#include <cstdint>

#include "game_server/peer_chat.h"
#include "nakama_api.pb.h"

namespace game_server_peer {

/// Milliseconds since the epoch as a timestamp of the wire.
void setTimestamp(google::protobuf::Timestamp* time, std::int64_t ms);

/// A stored message of `channel` as the API's channel message (history pages and realtime events).
void writeChannelMessage(const PeerMessage& message, const PeerChannel& channel, nakama::api::ChannelMessage* out);

/// The realtime event that delivers `message` to a member of `channel`: one binary frame.
QByteArray channelMessageFrame(const PeerMessage& message, const PeerChannel& channel);

}  // namespace game_server_peer
