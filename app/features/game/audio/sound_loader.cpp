/*
 * Loads sounds from files, effects as SampleSound and music as StreamedSound. The blocking
 * functions do the work, and the coroutines run them through QtConcurrent so that the calling
 * thread stays free.
 */
#include "features/game/audio/sound_loader.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace game_audio {

namespace {

// Returns the error text beside the sound, so a caller can report a failed load.
template <typename SoundType>
LoadedSound loadNow(const QString& filePath) {
    std::string error;
    auto sound = SoundType::load(filePath.toStdString(), error);
    return {std::move(sound), QString::fromStdString(error)};
}

}  // namespace

LoadedSound loadEffectNow(const QString& filePath) { return loadNow<audio::SampleSound>(filePath); }

LoadedSound loadMusicNow(const QString& filePath) { return loadNow<audio::StreamedSound>(filePath); }

QCoro::Task<LoadedSound> ThreadedSoundLoader::loadEffect(QString filePath) {
    // The worker captures its own copy of the path.
    co_return co_await QtConcurrent::run([filePath] { return loadEffectNow(filePath); });
}

QCoro::Task<LoadedSound> ThreadedSoundLoader::loadMusic(QString filePath) {
    co_return co_await QtConcurrent::run([filePath] { return loadMusicNow(filePath); });
}

}  // namespace game_audio
