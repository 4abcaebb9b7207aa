/*
 * Keeps a room's lines as a window from `begin_` to `end_` on a shared deque, so a copy takes over
 * a pointer and two positions. Appending may grow that deque in place, while replacing or dropping
 * lines builds a new one. Ids are indexed by absolute store position, so lookups subtract `begin_`
 * before answering.
 */
#include "state/chat_lines.h"

#include <algorithm>

namespace social {

const ChatLine& ChatLines::const_iterator::operator*() const { return store_->lines[std::size_t(at_)]; }

ChatLines::ChatLines(const QList<ChatLine>& lines) {
    if (lines.isEmpty()) return;
    store_ = std::make_shared<Store>();
    for (const ChatLine& line : lines) {
        if (!line.messageId.isEmpty()) store_->lastById.insert(line.messageId, qsizetype(store_->lines.size()));
        store_->lines.push_back(line);
    }
    end_ = lines.size();
}

const ChatLine& ChatLines::operator[](qsizetype i) const { return store_->lines[std::size_t(begin_ + i)]; }

QList<ChatLine> ChatLines::toList() const {
    QList<ChatLine> list;
    list.reserve(size());
    for (const ChatLine& line : *this) list.append(line);
    return list;
}

std::optional<qsizetype> ChatLines::indexOf(const QString& messageId) const {
    if (messageId.isEmpty() || isEmpty()) return std::nullopt;
    const auto found = store_->lastById.constFind(messageId);
    // The index holds the last position of an id, so if that lies before the window, no earlier
    // line of the id can be inside it.
    if (found == store_->lastById.constEnd() || *found < begin_) return std::nullopt;
    if (*found < end_) return *found - begin_;
    // Only a copy that grew further holds the last one: this window may still hold an earlier one.
    for (qsizetype i = 0; i < size(); ++i)
        if ((*this)[i].messageId == messageId) return i;
    return std::nullopt;
}

ChatLines ChatLines::compacted() const { return ChatLines(toList()); }

ChatLines ChatLines::appended(const ChatLine& line, qsizetype cap) const {
    // The store is shared only while this window ends where it does; the dead lines in front of the
    // window are let go once they outnumber the live ones, so each line is copied a bounded number
    // of times.
    const bool shareable = store_ && end_ == qsizetype(store_->lines.size()) && begin_ <= std::max(size(), cap);
    // With a cap of 200 and 200 live lines, 200 dead lines in front still share the store; at 201
    // the window is copied first.
    ChatLines next = shareable ? *this : compacted();
    if (!next.store_) next.store_ = std::make_shared<Store>();
    Store& store = *next.store_;
    if (!line.messageId.isEmpty()) store.lastById.insert(line.messageId, qsizetype(store.lines.size()));
    store.lines.push_back(line);
    next.end_ = qsizetype(store.lines.size());
    if (next.size() > cap) next.begin_ = next.end_ - std::max<qsizetype>(cap, 0);
    return next;
}

ChatLines ChatLines::replaced(qsizetype i, ChatLine line) const {
    // `i` must lie within the window; it is not checked.
    QList<ChatLine> lines = toList();
    lines[i] = std::move(line);
    return ChatLines(lines);
}

ChatLines ChatLines::without(const std::function<bool(const ChatLine&)>& drop) const {
    QList<ChatLine> kept;
    for (const ChatLine& line : *this)
        if (!drop(line)) kept.append(line);
    // Returning the same value keeps the store, which `grownFrom` needs to recognise the lines.
    if (kept.size() == size()) return *this;
    return ChatLines(kept);
}

std::optional<std::pair<qsizetype, qsizetype>> ChatLines::grownFrom(const ChatLines& older) const {
    if (older.isEmpty()) return std::make_pair(qsizetype(0), size());
    if (store_ != older.store_ || begin_ < older.begin_ || end_ < older.end_ || begin_ > older.end_)
        return std::nullopt;
    // From a window 0 to 200 to one 1 to 201 the answer is (1, 1).
    return std::make_pair(begin_ - older.begin_, end_ - older.end_);
}

bool ChatLines::operator==(const ChatLines& other) const {
    if (size() != other.size()) return false;
    if (store_ == other.store_ && begin_ == other.begin_) return true;
    return std::equal(begin(), end(), other.begin());
}

}  // namespace social
