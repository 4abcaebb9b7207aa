#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "nakama/channel_message.h"

namespace social {

/// The three group chat rooms, in their order.
enum class GroupChannel { global = 0, trade = 1, lfp = 2 };

inline constexpr std::array<GroupChannel, 3> kGroupChannels{GroupChannel::global, GroupChannel::trade,
                                                            GroupChannel::lfp};

/// The room's channel name on the game server ("virnak:global", ...).
QString roomName(GroupChannel channel);
/// The room's own name ("global", "trade", "lfp"), as reports send it.
QString channelName(GroupChannel channel);
/// "GroupChannel.global", ...
QString toString(GroupChannel channel);

/// The content of a realtime message as the client reads it.
struct ChatPayload {
    bool deleted = false;
    std::optional<int> level;
    QString text;

    bool operator==(const ChatPayload&) const = default;
};

/// Reads a message's content (a JSON object text); anything unreadable gives (false, none, "").
ChatPayload decodeChatPayload(const QString& content);

/// The content of a sent or edited message: "message" and, for a level of 1 or more, "lv".
QString encodeChatContent(const QString& text, int level);
/// The content that replaces a deleted message.
QString deletedChatContent();

/// Cleans a text before it is sent or edited: control characters dropped, whitespace runs made one
/// blank, trimmed, and cut to 200 UTF-16 units at a code-point boundary.
QString sanitizeChatText(const QString& text);

inline constexpr int kChatTextMax = 200;

/// One message of a room as the client holds it.
struct ChatLine {
    GroupChannel channel = GroupChannel::global;
    QString channelId;
    QString messageId;
    QString senderId;
    QString senderName;
    QString text;
    std::int64_t timeMs = 0;
    bool mine = false;
    std::optional<int> level;
    bool deleted = false;

    /// A line of a listed or delivered message of the room.
    static ChatLine fromModel(const nakama::ChannelMessage& message, GroupChannel channel, const QString& myUserId);
    /// The same line with a new text; `deleted` and `level` change only when given.
    ChatLine copyWith(QString newText, std::optional<bool> newDeleted = std::nullopt,
                      std::optional<int> newLevel = std::nullopt) const;

    bool operator==(const ChatLine&) const = default;
};

}  // namespace social
