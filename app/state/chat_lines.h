#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include "state/chat_payload.h"

namespace social {

/// The lines of one room, oldest first, as an immutable value that is cheap to copy and to grow.
/// Every change of the chat state makes a new state holding all three rooms, so the lines are a
/// window on a store shared by the copies: copying costs nothing, appending a live line puts only
/// that line into the store (the window of the copy it came from stays as it was), and a message id
/// is found through the store's index. A change of lines already held copies the window.
class ChatLines {
public:
    struct Store;

    /// Reads lines by position in the shared store, so that an append through another copy never
    /// moves it; stays valid while the value it came from lives.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = ChatLine;
        using difference_type = qsizetype;
        using pointer = const ChatLine*;
        using reference = const ChatLine&;

        const_iterator() = default;
        const_iterator(const Store* store, qsizetype at) : store_(store), at_(at) {}
        reference operator*() const;
        pointer operator->() const { return &**this; }
        const_iterator& operator++() { ++at_; return *this; }
        const_iterator operator++(int) { const_iterator before = *this; ++at_; return before; }
        const_iterator& operator--() { --at_; return *this; }
        const_iterator operator--(int) { const_iterator before = *this; --at_; return before; }
        const_iterator& operator+=(difference_type n) { at_ += n; return *this; }
        const_iterator& operator-=(difference_type n) { at_ -= n; return *this; }
        const_iterator operator+(difference_type n) const { return {store_, at_ + n}; }
        const_iterator operator-(difference_type n) const { return {store_, at_ - n}; }
        difference_type operator-(const const_iterator& other) const { return at_ - other.at_; }
        reference operator[](difference_type n) const { return *(*this + n); }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }
        auto operator<=>(const const_iterator& other) const { return at_ <=> other.at_; }

    private:
        const Store* store_ = nullptr;
        qsizetype at_ = 0;
    };

    ChatLines() = default;
    ChatLines(const QList<ChatLine>& lines);  // NOLINT(google-explicit-constructor): a list is lines

    qsizetype size() const { return end_ - begin_; }
    bool isEmpty() const { return begin_ == end_; }
    const ChatLine& operator[](qsizetype i) const;
    const ChatLine& at(qsizetype i) const { return (*this)[i]; }
    const ChatLine& first() const { return (*this)[0]; }
    const ChatLine& last() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {store_.get(), begin_}; }
    const_iterator end() const { return {store_.get(), end_}; }
    QList<ChatLine> toList() const;

    /// The position of the line of this message; none for an empty id or a message not held.
    std::optional<qsizetype> indexOf(const QString& messageId) const;
    /// The same lines with `line` appended, the oldest dropped beyond `cap`.
    ChatLines appended(const ChatLine& line, qsizetype cap) const;
    /// The same lines with the one at `i` replaced.
    ChatLines replaced(qsizetype i, ChatLine line) const;
    /// The lines for which `drop` does not hold.
    ChatLines without(const std::function<bool(const ChatLine&)>& drop) const;

    /// How these lines grew out of `older` (the same lines with some dropped from the front and
    /// some appended): (dropped, appended); none when they came about any other way.
    std::optional<std::pair<qsizetype, qsizetype>> grownFrom(const ChatLines& older) const;

    bool operator==(const ChatLines& other) const;

    /// Lines shared by copies: it grows at the end only, and a line once in it never changes.
    struct Store {
        std::deque<ChatLine> lines;
        QHash<QString, qsizetype> lastById;  // the last position of each message id
    };

private:

    ChatLines(std::shared_ptr<Store> store, qsizetype begin, qsizetype end)
        : store_(std::move(store)), begin_(begin), end_(end) {}
    /// A store of its own holding only this window (and room for appending to it).
    ChatLines compacted() const;

    std::shared_ptr<Store> store_;
    qsizetype begin_ = 0;
    qsizetype end_ = 0;
};

}  // namespace social
