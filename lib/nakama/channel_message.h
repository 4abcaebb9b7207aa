#pragma once

#include <QList>
#include <QString>
#include <cstdint>

namespace nakama {

/// One message of a chat channel, as the history lists it and the realtime socket delivers it.
struct ChannelMessage {
    QString channelId;
    QString messageId;
    /// 0 a chat message, 1 an update of one, 2 a removal (the server's codes).
    int code = 0;
    QString senderId;
    QString username;
    /// The content text (a JSON object text).
    QString content;
    /// Milliseconds since the epoch; 0 when the server gave none.
    std::int64_t createTimeMs = 0;
    std::int64_t updateTimeMs = 0;
    bool persistent = false;
    QString roomName;
    QString userIdOne;
    QString userIdTwo;

    bool operator==(const ChannelMessage&) const = default;
};

/// One page of a channel's history.
struct ChannelMessageList {
    QList<ChannelMessage> messages;
    /// The cursor of the next page in the listing's direction; empty at the end.
    QString nextCursor;
    QString prevCursor;
};

/// The relation of the signed-in player to another user.
enum class FriendState { friend_ = 0, inviteSent = 1, inviteReceived = 2, blocked = 3 };

struct Friend {
    QString userId;
    QString username;
    QString displayName;
    int state = 0;
};

struct FriendList {
    QList<Friend> friends;
    QString cursor;
};

}  // namespace nakama
