#pragma once

#include <QStringList>
#include <map>
#include <memory>

#include "services/audio/one_time_start.h"
#include "services/audio/sound_loader.h"

namespace audio_test {

/// Loads at once on the calling thread, except files the test holds back until it releases them.
class ScriptedSoundLoader final : public game_audio::SoundLoader {
public:
    ~ScriptedSoundLoader() override;

    QCoro::Task<game_audio::LoadedSound> loadEffect(QString filePath) override;
    QCoro::Task<game_audio::LoadedSound> loadMusic(QString filePath) override;

    /// Loads of files whose path ends with `suffix` wait until release(suffix).
    void hold(const QString& suffix);
    void release(const QString& suffix);

    QStringList effectLoads;
    QStringList musicLoads;

private:
    QCoro::Task<> passGate(QString filePath);
    std::map<QString, std::unique_ptr<game_audio::OneTimeStart>> gates_;
};

}  // namespace audio_test
