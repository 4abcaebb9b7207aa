/*
 * Turns JSON objects from the server into board and message records. Each fromJson reads its
 * fields through three lenient readers, so a missing or mistyped field becomes a default value and
 * does not fail the record.
 */
#include "state/board_records.h"

namespace social {

namespace board_json {

QString text(const base::json::Json& object, std::string_view key) {
    const base::json::Json* value = base::json::member(object, key);
    if (value == nullptr || value->is_null()) return {};
    // Strings are taken out before dump is used, because dump would keep the JSON quotes around
    // them.
    if (value->is_string()) return QString::fromStdString(value->get<std::string>());
    if (value->is_number() || value->is_boolean()) return QString::fromStdString(base::json::dump(*value));
    return QString::fromStdString(base::json::dump(*value));
}

// 12 gives 12, while 12.5 or the string "12" gives 0, so callers cannot tell a real 0 from a
// missing value.
std::int64_t number(const base::json::Json& object, std::string_view key) {
    const base::json::Json* value = base::json::member(object, key);
    if (value == nullptr || !base::json::isInteger(*value)) return 0;
    return base::json::asInt(*value).value_or(0);
}

bool flag(const base::json::Json& object, std::string_view key) {
    const base::json::Json* value = base::json::member(object, key);
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

}  // namespace board_json

using namespace board_json;

BoardCategory BoardCategory::fromJson(const base::json::Json& o) {
    return {text(o, "id"), text(o, "name"), text(o, "shortName")};
}

// The values are matched to the struct's fields by position, so their order must follow the
// declaration; two swapped texts would still compile.
BoardPost BoardPost::fromJson(const base::json::Json& o) {
    return {text(o, "postId"), text(o, "key"),   text(o, "categoryId"), text(o, "authorId"),
            text(o, "authorName"), text(o, "title"), text(o, "body"),    number(o, "createdAt"),
            number(o, "editedAt"), number(o, "commentCount")};
}

BoardComment BoardComment::fromJson(const base::json::Json& o) {
    return {text(o, "commentId"), text(o, "key"),        text(o, "parentId"),
            text(o, "authorId"),  text(o, "authorName"), text(o, "body"),
            number(o, "createdAt"), number(o, "editedAt"), flag(o, "deleted")};
}

DmThread DmThread::fromJson(const base::json::Json& o) {
    return {text(o, "peerId"), text(o, "peerName"), text(o, "lastMessage"), number(o, "lastAt"), number(o, "unread")};
}

}  // namespace social
