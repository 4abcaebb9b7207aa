/*
 * Moves one JSON settings object between the key-value storage and typed settings code. Loading
 * goes through three gates, a readable store, valid JSON and an object at the top, and failing one
 * of them logs a line and gives nullopt, which leaves the caller on its defaults. Saving
 * serializes the object and only logs a refused write.
 */
#include "services/settings/settings_json_storage.h"

#include "base/log.h"

namespace game_settings {

void logLoadFailure(const QString& tag, const QString& error) {
    base::logLine(tag, QStringLiteral("로드 실패(기본값 사용): ") + error);
}

// `key` and `tag` are taken by value so that they live in the coroutine frame while the read is
// pending; `store` is a reference and has to outlive the task.
QCoro::Task<std::optional<base::json::Json>> loadSettingsObject(storage::KeyValueStore& store, QString key,
                                                                QString tag) {
    // A store that cannot be read is not an empty one: it is said, and the defaults stay.
    const storage::StoreRead read = co_await store.readChecked(key);
    if (read.failed) {
        logLoadFailure(tag, QStringLiteral("could not read \"%1\"").arg(key));
        co_return std::nullopt;
    }
    const std::optional<QString>& text = read.value;
    if (!text || text->isEmpty()) co_return std::nullopt;
    auto parsed = base::json::parse(text->toUtf8());
    if (!parsed) {
        logLoadFailure(tag, QStringLiteral("not valid JSON"));
        co_return std::nullopt;
    }
    // Text such as `[1]` or `5` parses well but has no members to look up, so it is refused here.
    if (!parsed->is_object()) {
        logLoadFailure(tag, QStringLiteral("not a JSON object"));
        co_return std::nullopt;
    }
    co_return parsed;
}

QCoro::Task<> saveSettingsObject(storage::KeyValueStore& store, QString key, nlohmann::ordered_json object,
                                 QString tag) {
    const bool written = co_await store.write(key, QString::fromStdString(object.dump()));
    if (!written) base::logLine(tag, QStringLiteral("저장 실패: could not write \"%1\"").arg(key));
}

bool readFlag(const base::json::Json& object, const char* key, bool fallback, QString& error) {
    const auto* member = base::json::member(object, key);
    if (!member || member->is_null()) return fallback;
    if (member->is_boolean()) return member->get<bool>();
    if (error.isEmpty()) error = QStringLiteral("\"%1\" is not a bool").arg(QLatin1String(key));
    return fallback;
}

}  // namespace game_settings
