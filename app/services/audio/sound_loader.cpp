/*
 * Loads sound files through one template, either directly on the calling thread or as a job on the
 * shared worker pool whose future a coroutine awaits.
 */
#include "services/audio/sound_loader.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include "base/worker_pool.h"

namespace game_audio {

namespace {

template <typename SoundType>
LoadedSound loadNow(const QString& filePath) {
    // The loader reports its reason through this string, which is handed on beside the sound.
    std::string error;
    auto sound = SoundType::load(filePath.toStdString(), error);
    return {std::move(sound), QString::fromStdString(error)};
}

}  // namespace

LoadedSound loadEffectNow(const QString& filePath) {
    return loadNow<audio::SampleSound>(filePath);
}

LoadedSound loadMusicNow(const QString& filePath) {
    return loadNow<audio::StreamedSound>(filePath);
}

// The future is held in a local: a temporary inside `co_return co_await` is destroyed twice by GCC 12.
QCoro::Task<LoadedSound> ThreadedSoundLoader::loadEffect(QString filePath) {
    // The job keeps its own copy of the path. Awaiting the future leaves the caller's event loop
    // running until the load ends.
    QFuture<LoadedSound> future = QtConcurrent::run(&base::workerPool(), &loadEffectNow, filePath);
    LoadedSound loaded = co_await future;
    co_return loaded;
}

QCoro::Task<LoadedSound> ThreadedSoundLoader::loadMusic(QString filePath) {
    QFuture<LoadedSound> future = QtConcurrent::run(&base::workerPool(), &loadMusicNow, filePath);
    LoadedSound loaded = co_await future;
    co_return loaded;
}

}  // namespace game_audio
