#pragma once

#include <QList>
#include <QString>
#include <cstdint>

#include "base/json.h"

namespace social {

/// One board section.
struct BoardCategory {
    QString id;
    QString name;
    QString shortName;

    static BoardCategory fromJson(const base::json::Json& object);
    /// The chip label: the short name, or the name when it is empty.
    QString label() const { return shortName.isEmpty() ? name : shortName; }
    bool operator==(const BoardCategory&) const = default;
};

struct BoardPost {
    QString postId;
    QString key;
    QString categoryId;
    QString authorId;
    QString authorName;
    QString title;
    QString body;
    std::int64_t createdAt = 0;
    std::int64_t editedAt = 0;
    std::int64_t commentCount = 0;

    static BoardPost fromJson(const base::json::Json& object);
    bool operator==(const BoardPost&) const = default;
};

struct BoardComment {
    QString commentId;
    QString key;
    QString parentId;
    QString authorId;
    QString authorName;
    QString body;
    std::int64_t createdAt = 0;
    std::int64_t editedAt = 0;
    bool deleted = false;

    static BoardComment fromJson(const base::json::Json& object);
    bool isReply() const { return !parentId.isEmpty(); }
    bool operator==(const BoardComment&) const = default;
};

/// One page of posts or comments in the server's order; an empty cursor means no further page.
template <typename T>
struct BoardPage {
    QList<T> items;
    QString cursor;
};

/// A direct-message conversation partner with the thread's last message and unread count.
struct DmThread {
    QString peerId;
    QString peerName;
    QString lastMessage;
    std::int64_t lastAt = 0;
    std::int64_t unread = 0;

    static DmThread fromJson(const base::json::Json& object);
    bool operator==(const DmThread&) const = default;
};

namespace board_json {
/// The string form of the value under `key` (a number as its decimal text); empty when missing or null.
QString text(const base::json::Json& object, std::string_view key);
/// The value when it is a JSON integer, else 0.
std::int64_t number(const base::json::Json& object, std::string_view key);
/// True only for the JSON literal true.
bool flag(const base::json::Json& object, std::string_view key);
}  // namespace board_json

}  // namespace social
