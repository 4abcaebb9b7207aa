#pragma once

#include <QString>

#include "base/json.h"
#include "nakama/failure.h"
#include "state/board_records.h"

/// How the board's and direct messages' server-function replies are read: the reply must be a JSON
/// object; list-valued keys hold objects only.
namespace social::board_replies {

/// The reply as a JSON object, or the failure that says why not.
inline nakama::Result<base::json::Json> objectOf(const nakama::Result<QString>& reply) {
    if (!reply) return reply.failure();
    auto parsed = base::json::parse(reply->toUtf8());
    if (!parsed || !parsed->is_object())
        return nakama::Failure::malformed(QStringLiteral("the reply is not a JSON object"));
    return std::move(*parsed);
}

/// The records of a list-valued key: absent or null gives none; anything but an array of objects fails.
template <typename T>
nakama::Result<QList<T>> listOf(const base::json::Json& object, const char* key) {
    QList<T> items;
    const base::json::Json* list = base::json::member(object, key);
    if (list == nullptr || list->is_null()) return items;
    if (!list->is_array())
        return nakama::Failure::malformed(QStringLiteral("\"%1\" is not a list").arg(QLatin1String(key)));
    for (const base::json::Json& element : *list) {
        if (!element.is_object())
            return nakama::Failure::malformed(
                QStringLiteral("\"%1\" holds a non-object").arg(QLatin1String(key)));
        items.append(T::fromJson(element));
    }
    return items;
}

template <typename T>
nakama::Result<BoardPage<T>> pageOf(const nakama::Result<QString>& reply, const char* key) {
    const auto object = objectOf(reply);
    if (!object) return object.failure();
    auto items = listOf<T>(*object, key);
    if (!items) return items.failure();
    return BoardPage<T>{*items, board_json::text(*object, "cursor")};
}

template <typename T>
nakama::Result<T> recordOf(const nakama::Result<QString>& reply) {
    const auto object = objectOf(reply);
    if (!object) return object.failure();
    return T::fromJson(*object);
}

}  // namespace social::board_replies
