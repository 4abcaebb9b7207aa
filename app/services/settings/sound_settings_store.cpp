/*
 * Translates the sound settings between their typed record and the JSON kept in storage. Loading
 * fetches the object through the shared JSON helpers and then checks it member by member; saving
 * builds the same shape and hands it back to those helpers. A wrong type among the volumes refuses
 * the whole record, while a wrong type in either switch only yields its default.
 */
#include "services/settings/sound_settings_store.h"

#include <algorithm>

#include "services/settings/settings_json_storage.h"

namespace game_settings {

namespace {

const QString kTag = QStringLiteral("SoundSettingsStore");

}  // namespace

std::optional<SoundSettingsRecord> SoundSettingsRecord::fromJson(const base::json::Json& object, QString& error) {
    SoundSettingsRecord record;
    const auto* volumes = base::json::member(object, "volumes");
    if (volumes && !volumes->is_null() && !volumes->is_object()) {
        error = QStringLiteral("\"volumes\" is not an object");
        return std::nullopt;
    }
    if (volumes && volumes->is_object()) {
        for (const auto& [name, value] : volumes->items()) {
            const auto category = game_audio::categoryNamed(name);
            // The name is checked before the type, so an unknown category is skipped even when its
            // value is not a number.
            if (!category || value.is_null()) continue;
            if (!value.is_number()) {
                error = QStringLiteral("volume \"%1\" is not a number").arg(QString::fromStdString(name));
                return std::nullopt;
            }
            // A stored 1.7 becomes 1.0 and -0.2 becomes 0.0.
            record.volumes[*category] = std::clamp(value.get<double>(), 0.0, 1.0);
        }
    }
    const auto* muted = base::json::member(object, "muted");
    record.muted = muted && muted->is_boolean() && muted->get<bool>();
    const auto* voice = base::json::member(object, "voiceAssistant");
    // Only an explicit false turns the voice off; absent, null or a text such as "no" leaves it
    // on.
    record.voiceAssistant = !(voice && voice->is_boolean() && !voice->get<bool>());
    return record;
}

QCoro::Task<std::optional<SoundSettingsRecord>> SoundSettingsStore::load() const {
    const auto object = co_await loadSettingsObject(storage_, QLatin1String(key), kTag);
    if (!object) co_return std::nullopt;
    QString error;
    auto record = SoundSettingsRecord::fromJson(*object, error);
    if (!record) logLoadFailure(kTag, error);
    co_return record;
}

QCoro::Task<> SoundSettingsStore::save(bool muted, bool voiceAssistant,
                                       std::map<game_audio::SoundCategory, double> volumes) const {
    nlohmann::ordered_json json;
    json["version"] = 1;
    json["muted"] = muted;
    json["voiceAssistant"] = voiceAssistant;
    // Starting from an object writes an empty map as `{}` instead of null.
    nlohmann::ordered_json levels = nlohmann::ordered_json::object();
    for (const auto& [category, volume] : volumes)
        levels[std::string(game_audio::categoryName(category))] = volume;
    json["volumes"] = std::move(levels);
    return saveSettingsObject(storage_, QLatin1String(key), std::move(json), kTag);
}

}  // namespace game_settings
