#pragma once

#include "base/lifetime.h"
#include "base/value_notifier.h"
#include "services/settings/settings_json_storage.h"

namespace game_settings {

/// Keeps one settings value as a JSON object under `Key` of the secure key-value storage, logging
/// under `Tag`. Loading gives nullopt when nothing valid is stored; saving never fails outward.
template <typename Settings, const char* Key, const char* Tag>
class JsonSettingsStore {
public:
    explicit JsonSettingsStore(storage::KeyValueStore& storage) : storage_(storage) {}

    QCoro::Task<std::optional<Settings>> load() const {
        return loadSettings<Settings>(storage_, QLatin1String(Key), QLatin1String(Tag));
    }
    QCoro::Task<> save(Settings settings) const {
        return saveSettingsObject(storage_, QLatin1String(Key), settings.toJson(), QLatin1String(Tag));
    }

private:
    storage::KeyValueStore& storage_;
};

/// The process-wide holder of one settings value that everyone reads: the defaults until load()
/// finds stored settings, then changed only through update(), which saves every change at once.
template <typename Settings, typename Store>
class SettingsController {
public:
    explicit SettingsController(storage::KeyValueStore& storage) : store(storage) {}

    const Store store;
    base::ValueNotifier<Settings> settings;

    const Settings& value() const { return settings.value(); }

    /// Applies the stored settings when there are any.
    QCoro::Task<> load() {
        const auto guard = lifetime_.guard();
        const auto loaded = co_await store.load();
        if (guard && loaded) settings.setValue(*loaded);
    }

    /// Replaces the given fields; when anything differs, tells the listeners and then saves.
    QCoro::Task<> update(typename Settings::Change change) {
        const Settings next = value().copyWith(change);
        if (next == value()) co_return;
        settings.setValue(next);
        co_await store.save(next);
    }

private:
    base::Lifetime lifetime_;
};

}  // namespace game_settings
