#include "app_services.h"

namespace app {

namespace {
QCoro::Task<> runDetached(QCoro::Task<> task) { co_await std::move(task); }
}  // namespace

AppServices::AppServices(const QString& assetDir, storage::KeyValueStore& secureStorage)
    : audio(game_audio::AudioServiceDeps{audioEngine, soundLoader, secureStorage, clock, scheduler, assetDir, {}}),
      graphics(secureStorage),
      overhead(secureStorage) {}

AppServices& AppServices::ensure(const QString& assetDir, storage::KeyValueStore& secureStorage) {
    // The sound library would otherwise take SIGINT and SIGTERM for itself, and the program would no
    // longer stop on them.
    qputenv("SDL_NO_SIGNAL_HANDLERS", "1");
    static AppServices* services = new AppServices(assetDir, secureStorage);  // never destroyed: outlives every screen
    return *services;
}

void AppServices::startInBackground() {
    runDetached(audio.initialize());
    runDetached(graphics.load());
    runDetached(overhead.load());
}

}  // namespace app
