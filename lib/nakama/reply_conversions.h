#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "nakama/channel_message.h"
#include "nakama/failure.h"
#include "nakama/nakama_client.h"
#include "nakama/session.h"
#include "nakama_api.pb.h"

namespace nakama {

/// The records our calls give, read from the game server's replies. Pure: a test or a fuzzer
/// builds or parses a reply message and reads the record.

/// A session from its tokens; malformed when they cannot be read.
Result<Session> sessionFromReply(const api::Session& reply);
Account accountFromReply(const api::Account& reply);
QList<StorageObject> objectsFromReply(const api::StorageObjects& reply);
QList<StorageAck> acksFromReply(const api::StorageObjectAcks& reply);
/// One channel message, as a history page lists it and the realtime socket delivers it.
ChannelMessage channelMessageFromReply(const api::ChannelMessage& reply);
ChannelMessageList messageListFromReply(const api::ChannelMessageList& reply);
FriendList friendListFromReply(const api::FriendList& reply);
/// A function's reply payload; none when it is empty.
std::optional<QString> rpcPayloadFromReply(const api::Rpc& reply);

/// Milliseconds since the epoch of a timestamp, with the seconds held to the years 1 .. 9999 that a
/// timestamp may name, so that no reply can overflow the product.
std::int64_t timestampMs(const google::protobuf::Timestamp& time);

}  // namespace nakama
