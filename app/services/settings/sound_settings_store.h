#pragma once

#include <QCoro/QCoroTask>
#include <map>
#include <optional>

#include "base/json.h"
#include "services/audio/sound_category.h"
#include "storage/key_value_store.h"

namespace game_settings {

/// The sound settings as stored: the player's mute, the companion voice switch and the category volumes
/// that the record names (the others keep their defaults).
struct SoundSettingsRecord {
    bool muted = false;
    bool voiceAssistant = true;
    std::map<game_audio::SoundCategory, double> volumes;

    /// Reads a stored object: unknown categories and null volumes are left out, volumes are clamped
    /// to 0..1; refused, with the reason in `error`, when "volumes" or a volume has the wrong type.
    static std::optional<SoundSettingsRecord> fromJson(const base::json::Json& object, QString& error);
};

/// Keeps the sound settings under "sound_settings_v1" of the secure key-value storage.
class SoundSettingsStore {
public:
    static constexpr const char* key = "sound_settings_v1";

    explicit SoundSettingsStore(storage::KeyValueStore& storage) : storage_(storage) {}

    /// The stored record; nullopt when nothing is stored or it cannot be read (then logged).
    QCoro::Task<std::optional<SoundSettingsRecord>> load() const;
    /// Writes the record; a failure is logged and otherwise ignored.
    QCoro::Task<> save(bool muted, bool voiceAssistant,
                       std::map<game_audio::SoundCategory, double> volumes) const;

private:
    storage::KeyValueStore& storage_;
};

}  // namespace game_settings
