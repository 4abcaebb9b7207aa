#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <array>

#include "base/value_notifier.h"
#include "storage/key_value_store.h"

namespace voice {

/// One voice of the synthesizer's catalogue.
struct TovanVoice {
    int sid;
    const char* displayName;  // Korean, UTF-8
    bool female;
};

/// The player's speech settings: the voice volume and the voice, persisted in local preferences
/// ("tovan.volume", "tovan.voice_sid"), with the built-in voice catalogue.
class TovanSettings {
public:
    static constexpr double kDefaultVolume = 1.0;
    static constexpr int kDefaultVoiceSid = 3;

    TovanSettings(storage::KeyValueStore& preferences, bool staging);

    /// Reads both settings; a missing or invalid value keeps its default.
    QCoro::Task<> load();
    /// Clamps to 0..1, sets and stores it.
    QCoro::Task<> setVolume(double volume);
    /// Sets and stores a speaker id of the catalogue; any other id changes nothing.
    QCoro::Task<> setVoiceSid(int sid);
    /// The companion's speaker: the stored voice in the staging environment, else always 3.
    int effectiveElumaSid() const;

    base::ValueNotifier<double>& volume() { return volume_; }
    base::ValueNotifier<int>& voiceSid() { return voiceSid_; }

    static bool validSid(int sid);
    static const std::array<TovanVoice, 10>& voices();

private:
    storage::KeyValueStore& preferences_;
    bool staging_;
    base::ValueNotifier<double> volume_{kDefaultVolume};
    base::ValueNotifier<int> voiceSid_{kDefaultVoiceSid};
};

}  // namespace voice
