/*
 * Wraps the immediate loading functions in gates that a test opens by path suffix, so it can
 * decide when a load proceeds.
 */
#include "support/scripted_sound_loader.h"

namespace audio_test {

ScriptedSoundLoader::~ScriptedSoundLoader() {
    for (auto& [suffix, gate] : gates_) gate->complete();
}

void ScriptedSoundLoader::hold(const QString& suffix) {
    // Holding a suffix again after its release puts a fresh, closed gate in place.
    gates_[suffix] = std::make_unique<game_audio::OneTimeStart>();
}

void ScriptedSoundLoader::release(const QString& suffix) {
    // An opened gate stays in the map and lets later loads through; an unknown suffix is ignored.
    if (auto gate = gates_.find(suffix); gate != gates_.end()) gate->second->complete();
}

QCoro::Task<> ScriptedSoundLoader::passGate(QString filePath) {
    for (auto& [suffix, gate] : gates_)
        if (filePath.endsWith(suffix) && !gate->done()) co_await gate->wait();
}

QCoro::Task<game_audio::LoadedSound> ScriptedSoundLoader::loadEffect(QString filePath) {
    co_await passGate(filePath);
    // Recorded after the gate, so a held load is not listed yet.
    effectLoads << filePath;
    co_return game_audio::loadEffectNow(filePath);
}

QCoro::Task<game_audio::LoadedSound> ScriptedSoundLoader::loadMusic(QString filePath) {
    co_await passGate(filePath);
    musicLoads << filePath;
    co_return game_audio::loadMusicNow(filePath);
}

}  // namespace audio_test
