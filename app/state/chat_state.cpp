/*
 * Computes each new chat state from the current one: a method copies the whole state, changes the
 * copy and returns it, leaving the original as it was. The copy is cheap for messages because
 * `ChatLines` shares its store. History pages and live lines both pass the blocked set on their
 * way in, and unread counts follow which room is in view.
 */
#include "state/chat_state.h"

#include <algorithm>

namespace social {

ChatState ChatState::empty() {
    ChatState state;
    // All rooms get an entry up front because `channelOf` uses `at`, which throws for a missing
    // key.
    for (GroupChannel room : kGroupChannels) state.channels[room] = ChatChannelState{room, {}, {}, {}, false, 0};
    return state;
}

std::optional<GroupChannel> ChatState::channelForId(const QString& channelId) const {
    for (GroupChannel room : kGroupChannels) {
        // A room not yet joined has no id, and none does not equal any string, not even an empty
        // one.
        if (channelOf(room).channelId == channelId) return room;
    }
    return std::nullopt;
}

int ChatState::totalUnread() const {
    int total = 0;
    for (const auto& [room, channel] : channels) total += channel.unread;
    return total;
}

ChatState ChatState::withChannelJoined(GroupChannel room, const QString& channelId) const {
    ChatState next = *this;
    next.channels[room].channelId = channelId;
    next.channels[room].joined = true;
    return next;
}

// Changes the flag alone: the channel id stays, so `channelForId` still finds the room while it is
// not joined.
ChatState ChatState::withJoined(GroupChannel room, bool joined) const {
    ChatState next = *this;
    next.channels[room].joined = joined;
    return next;
}

ChatState ChatState::withActive(GroupChannel room) const {
    ChatState next = *this;
    next.active = room;
    return next.markRead(room);
}

ChatState ChatState::withSheetOpen(bool open) const {
    ChatState next = *this;
    next.sheetOpen = open;
    // Closing the sheet leaves the counts alone; opening it clears only the active room.
    return open ? next.markRead(next.active) : next;
}

ChatState ChatState::markRead(GroupChannel room) const {
    ChatState next = *this;
    next.channels[room].unread = 0;
    return next;
}

ChatState ChatState::withHistory(GroupChannel room, const QList<ChatLine>& lines, const QString& cursor) const {
    ChatState next = *this;
    ChatChannelState& channel = next.channels[room];
    QSet<QString> held;
    for (const ChatLine& line : channel.messages) held.insert(line.messageId);
    QList<ChatLine> merged;
    for (const ChatLine& line : lines) {
        if (held.contains(line.messageId) || blockedUserIds.contains(line.senderId)) continue;
        // Also catches a message listed twice within the same page.
        held.insert(line.messageId);
        merged.append(line);
    }
    merged.append(channel.messages.toList());
    // Equal times are ordered by message id, so the order does not depend on which page came
    // first.
    std::stable_sort(merged.begin(), merged.end(), [](const ChatLine& a, const ChatLine& b) {
        if (a.timeMs != b.timeMs) return a.timeMs < b.timeMs;
        return a.messageId < b.messageId;
    });
    // No cap applies here, so history can exceed 200 lines until the next appended live line trims
    // the list.
    channel.messages = merged;
    channel.cursor = cursor;
    return next;
}

ChatState ChatState::withIncoming(GroupChannel room, const ChatLine& line) const {
    if (blockedUserIds.contains(line.senderId)) return *this;
    ChatState next = *this;
    ChatChannelState& channel = next.channels[room];
    // An edit or deletion of a held message arrives this way: sender, time and position stay, and
    // the unread count does not rise.
    if (const auto held = channel.messages.indexOf(line.messageId)) {
        channel.messages =
            channel.messages.replaced(*held, channel.messages[*held].copyWith(line.text, line.deleted, line.level));
        return next;
    }
    channel.messages = channel.messages.appended(line, kLiveLineCap);
    // The active room still counts as unread while the sheet is closed.
    if (!(sheetOpen && active == room)) ++channel.unread;
    return next;
}

ChatState ChatState::withUpdatedMessage(GroupChannel room, const QString& messageId, const QString& text,
                                        std::optional<bool> deleted, std::optional<int> level) const {
    ChatState next = *this;
    ChatLines& lines = next.channels[room].messages;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].messageId == messageId) {
            lines = lines.replaced(i, lines[i].copyWith(text, deleted, level));
            break;
        }
    }
    return next;
}

ChatState ChatState::withBlockedAdded(const QString& userId) const {
    ChatState next = *this;
    next.blockedUserIds.insert(userId);
    for (auto& [room, channel] : next.channels) {
        channel.messages = channel.messages.without([&](const ChatLine& line) { return line.senderId == userId; });
    }
    return next;
}

ChatState ChatState::withBlockedRemoved(const QString& userId) const {
    ChatState next = *this;
    // Lines removed by the block do not return here; a later history page can bring them back.
    next.blockedUserIds.remove(userId);
    return next;
}

}  // namespace social
