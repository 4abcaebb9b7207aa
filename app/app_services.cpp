#include "app_services.h"

namespace app {

namespace {
QCoro::Task<> runDetached(QCoro::Task<> task) { co_await std::move(task); }
}  // namespace

AppServices::AppServices(const QString& assetDir)
    : audio(game_audio::AudioServiceDeps{audioEngine, soundLoader, secureStorage, clock, scheduler, assetDir, {}}),
      graphics(secureStorage),
      overhead(secureStorage) {}

AppServices& AppServices::ensure(const QString& assetDir) {
    static AppServices* services = new AppServices(assetDir);  // never destroyed: outlives every screen
    return *services;
}

void AppServices::startInBackground() {
    runDetached(audio.initialize());
    runDetached(graphics.load());
    runDetached(overhead.load());
}

}  // namespace app
