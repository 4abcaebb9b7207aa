/*
 * Keeps chat history and user relations in memory. A caller first gets a channel, by room name, by
 * pair of users or by id, and then passes it to the calls that append, find, remove or page its
 * messages. Channels live in a map from which nothing here erases, so a reference to one stays
 * good as more are made. Relations are separate from channels and one-sided: what one user holds
 * to another is set and removed without touching the reverse entry.
 */
#include "game_server/peer_chat.h"

#include <algorithm>
#include <charconv>

namespace game_server_peer {

PeerChannel& PeerChat::room(const std::string& name) {
    const std::string id = "2..." + name;
    PeerChannel& channel = channels_[id];
    if (channel.id.empty()) {
        // An empty id marks an entry the map has just made, so the fields are filled once and the
        // history survives later calls.
        channel.id = id;
        channel.roomName = name;
    }
    return channel;
}

PeerChannel& PeerChat::direct(const std::string& userA, const std::string& userB) {
    // Ordering the two ids makes the channel the same whichever user asks: ("b", "a") and ("a",
    // "b") both give "4.a.b.".
    const auto& [one, two] = std::minmax(userA, userB);
    const std::string id = "4." + one + "." + two + ".";
    PeerChannel& channel = channels_[id];
    if (channel.id.empty()) {
        channel.id = id;
        channel.userIdOne = one;
        channel.userIdTwo = two;
    }
    return channel;
}

PeerChannel* PeerChat::channel(const std::string& id) {
    const auto it = channels_.find(id);
    return it == channels_.end() ? nullptr : &it->second;
}

const PeerMessage& PeerChat::append(PeerChannel& channel, PeerMessage message) {
    message.channelId = channel.id;
    // The last time is shared by all channels: after a message at 1000, another stamped 1000 is
    // stored at 1001.
    message.createMs = std::max(message.createMs, lastCreateMs_ + 1);
    message.updateMs = message.createMs;
    lastCreateMs_ = message.createMs;
    channel.messages.push_back(std::move(message));
    // The reference points into the vector, so it holds only until this channel's messages next
    // change.
    return channel.messages.back();
}

PeerMessage* PeerChat::message(PeerChannel& channel, const std::string& messageId) {
    const auto it = std::find_if(channel.messages.begin(), channel.messages.end(),
                                 [&](const PeerMessage& m) { return m.messageId == messageId; });
    return it == channel.messages.end() ? nullptr : &*it;
}

bool PeerChat::remove(PeerChannel& channel, const std::string& messageId) {
    return std::erase_if(channel.messages, [&](const PeerMessage& m) { return m.messageId == messageId; }) > 0;
}

PeerHistoryPage PeerChat::list(const PeerChannel& channel, int limit, bool forward, const std::string& cursor) const {
    std::size_t start = 0;
    std::from_chars(cursor.data(), cursor.data() + cursor.size(), start);
    const std::size_t total = channel.messages.size();
    PeerHistoryPage page;
    std::size_t position = start;
    for (; position < total && int(page.messages.size()) < limit; ++position) {
        // Backwards, positions count from the newest: with 5 messages and a limit of 2, the first
        // page takes indexes 4 and 3 and gives cursor "2", the next takes 2 and 1.
        const std::size_t index = forward ? position : total - 1 - position;
        page.messages.push_back(channel.messages[index]);
    }
    if (position < total) page.nextCursor = std::to_string(position);
    return page;
}

std::optional<int> PeerChat::relation(const std::string& from, const std::string& to) const {
    const auto it = relations_.find(from);
    if (it == relations_.end()) return std::nullopt;
    for (const auto& [other, state] : it->second) {
        if (other == to) return state;
    }
    return std::nullopt;
}

void PeerChat::setRelation(const std::string& from, const std::string& to, int state) {
    auto& list = relations_[from];
    for (auto& [other, current] : list) {
        if (other == to) {
            // Changing the state in place keeps the user's position in the list, and one entry per
            // user.
            current = state;
            return;
        }
    }
    list.emplace_back(to, state);
}

void PeerChat::removeRelation(const std::string& from, const std::string& to) {
    std::erase_if(relations_[from], [&](const auto& entry) { return entry.first == to; });
}

std::vector<std::string> PeerChat::related(const std::string& from, std::optional<int> state) const {
    std::vector<std::string> users;
    const auto it = relations_.find(from);
    if (it == relations_.end()) return users;
    for (const auto& [other, current] : it->second) {
        if (!state || *state == current) users.push_back(other);
    }
    return users;
}

}  // namespace game_server_peer
