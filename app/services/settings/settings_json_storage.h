#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/json.h"
#include "storage/key_value_store.h"

namespace game_settings {

/// Reads the settings object stored under `key`. Nothing stored (or an empty text) gives nullopt
/// silently; a store that cannot be read, or a text that is not a JSON object, gives nullopt and logs
/// the load failure under `tag`.
QCoro::Task<std::optional<base::json::Json>> loadSettingsObject(storage::KeyValueStore& store, QString key,
                                                                QString tag);

/// Writes `object` under `key`; a failure is logged under `tag` and otherwise ignored.
QCoro::Task<> saveSettingsObject(storage::KeyValueStore& store, QString key, nlohmann::ordered_json object,
                                 QString tag);

/// "[tag] 로드 실패(기본값 사용): error".
void logLoadFailure(const QString& tag, const QString& error);

/// A member that must be a bool, absent or null: absent and null give `fallback`; another type gives
/// `fallback` and sets `error` (when no earlier error was set).
bool readFlag(const base::json::Json& object, const char* key, bool fallback, QString& error);

/// Loads settings whose type reads itself with `Settings::fromJson(object, error)`; an object that does
/// not read logs the load failure and gives nullopt.
template <typename Settings>
QCoro::Task<std::optional<Settings>> loadSettings(storage::KeyValueStore& store, QString key, QString tag) {
    const auto object = co_await loadSettingsObject(store, key, tag);
    if (!object) co_return std::nullopt;
    QString error;
    auto settings = Settings::fromJson(*object, error);
    if (!settings) logLoadFailure(tag, error);
    co_return settings;
}

}  // namespace game_settings
