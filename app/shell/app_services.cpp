/*
 * Builds the shared services once and starts their slow loading without waiting for it. ensure()
 * comes first, then createCompanion(), then startInBackground(), which can include the companion's
 * steps and the listening mute only if the companion already exists.
 */
#include "shell/app_services.h"

#include "shell/listening_mute.h"

namespace app {

// The audio service is handed the engine, loader, clock and scheduler, so those members must stay
// declared before it.
AppServices::AppServices(const QString& assetDir, storage::KeyValueStore& secureStorage)
    : audio(game_audio::AudioServiceDeps{audioEngine, soundLoader, secureStorage, clock, scheduler, assetDir, {}}),
      graphics(secureStorage),
      overhead(secureStorage) {}

namespace {
AppServices* created = nullptr;
}

AppServices& AppServices::ensure(const QString& assetDir, storage::KeyValueStore& secureStorage) {
    // The sound library would otherwise take SIGINT and SIGTERM for itself, and the program would no
    // longer stop on them.
    qputenv("SDL_NO_SIGNAL_HANDLERS", "1");
    // The arguments count only on the first call; later calls ignore theirs.
    static AppServices* services = new AppServices(assetDir, secureStorage);  // never destroyed: outlives every screen
    created = services;
    return *services;
}

AppServices* AppServices::current() { return created; }

void AppServices::createCompanion(CompanionServices::Dependencies dependencies) {
    if (!companion) companion = std::make_unique<CompanionServices>(std::move(dependencies));
}

std::vector<BackgroundStep> AppServices::backgroundSteps() {
    std::vector<BackgroundStep> steps{
        {QStringLiteral("AudioService.initialize"), [this] { return audio.initialize(); }},
        {QStringLiteral("GraphicsSettingsController.load"), [this] { return graphics.load(); }},
        {QStringLiteral("OverheadSettingsController.load"), [this] { return overhead.load(); }},
    };
    if (companion)
        for (BackgroundStep& step : companion->backgroundSteps()) steps.push_back(std::move(step));
    return steps;
}

void AppServices::startInBackground() {
    app::startInBackground(backgroundSteps());
    // The active() check keeps a repeated call from subscribing a second time.
    if (companion && !listeningMute_.active()) listeningMute_ = muteWhileListening(companion->voice().state(), audio);
}

}  // namespace app
