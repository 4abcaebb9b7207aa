#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>

#include "audio/sound.h"

namespace game_audio {

/// A loaded sound, or why it could not be loaded.
struct LoadedSound {
    std::shared_ptr<const audio::Sound> sound;
    QString error;
};

/// Loads sound files for the audio service without stalling the UI thread.
class SoundLoader {
public:
    virtual ~SoundLoader() = default;
    /// A short effect, decoded whole into memory.
    virtual QCoro::Task<LoadedSound> loadEffect(QString filePath) = 0;
    /// A music track, kept encoded and decoded while it plays.
    virtual QCoro::Task<LoadedSound> loadMusic(QString filePath) = 0;
};

/// Reads and decodes on a worker thread; the result comes back on the calling thread.
class ThreadedSoundLoader final : public SoundLoader {
public:
    QCoro::Task<LoadedSound> loadEffect(QString filePath) override;
    QCoro::Task<LoadedSound> loadMusic(QString filePath) override;
};

/// Loads on the calling thread at once (tools and tests).
LoadedSound loadEffectNow(const QString& filePath);
LoadedSound loadMusicNow(const QString& filePath);

}  // namespace game_audio
