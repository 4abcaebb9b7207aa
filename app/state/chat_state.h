#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <map>
#include <optional>

#include "state/chat_lines.h"
#include "state/chat_payload.h"

namespace social {

/// One room as the client holds it.
struct ChatChannelState {
    GroupChannel channel = GroupChannel::global;
    /// The realtime channel id from the room's join; none before the first join.
    std::optional<QString> channelId;
    /// Oldest first after every history load; live lines appended as they come.
    ChatLines messages;
    /// The cursor of the next older history page.
    std::optional<QString> cursor;
    bool joined = false;
    int unread = 0;

    bool operator==(const ChatChannelState&) const = default;
};

/// The state of the three group chat rooms; every change makes a new one.
struct ChatState {
    std::map<GroupChannel, ChatChannelState> channels;
    GroupChannel active = GroupChannel::global;
    QString myUserId;
    bool socketReady = false;
    bool sheetOpen = false;
    QSet<QString> blockedUserIds;

    /// Every room empty and not joined.
    static ChatState empty();

    const ChatChannelState& channelOf(GroupChannel room) const { return channels.at(room); }
    /// The first room (global, trade, lfp) with this channel id.
    std::optional<GroupChannel> channelForId(const QString& channelId) const;
    int totalUnread() const;

    ChatState withChannelJoined(GroupChannel room, const QString& channelId) const;
    ChatState withJoined(GroupChannel room, bool joined) const;
    ChatState withActive(GroupChannel room) const;
    ChatState withSheetOpen(bool open) const;
    ChatState markRead(GroupChannel room) const;
    /// Merges a history page: lines already held or of blocked senders are left out; the whole list
    /// is sorted by time, then message id; the room's cursor becomes the page's.
    ChatState withHistory(GroupChannel room, const QList<ChatLine>& lines, const QString& cursor) const;
    /// A live line: replaces the line of the same message in place, or is appended (keeping the
    /// last 200 and counting it unread unless the room is in view). Blocked senders change nothing.
    ChatState withIncoming(GroupChannel room, const ChatLine& line) const;
    ChatState withUpdatedMessage(GroupChannel room, const QString& messageId, const QString& text,
                                 std::optional<bool> deleted = std::nullopt,
                                 std::optional<int> level = std::nullopt) const;
    /// Blocks: the sender's lines leave every room.
    ChatState withBlockedAdded(const QString& userId) const;
    ChatState withBlockedRemoved(const QString& userId) const;

    bool operator==(const ChatState&) const = default;

    static constexpr int kLiveLineCap = 200;
};

}  // namespace social
