#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "audio/engine.h"
#include "base/clock.h"
#include "base/qt_scheduler.h"
#include "base/subscription.h"
#include "services/audio/audio_service.h"
#include "services/audio/sound_loader.h"
#include "services/settings/graphics_settings_controller.h"
#include "services/settings/overhead_settings_controller.h"
#include "shell/background_start.h"
#include "shell/companion_services.h"
#include "storage/key_value_store.h"

namespace app {

/// The process-wide services start-up creates once, in dependency order, and never destroys: the
/// audio engine and service, the graphics and overhead settings, and the companion's services.
class AppServices {
public:
    /// Creates them on the first call (with the asset folder sounds are read from); later calls
    /// return the same ones.
    static AppServices& ensure(const QString& assetDir, storage::KeyValueStore& secureStorage);
    /// The services once created, else none (screens built without start-up, as in tests).
    static AppServices* current();

    /// Creates the companion's services (once); `dependencies` name the shared services themselves.
    void createCompanion(CompanionServices::Dependencies dependencies);

    /// The background start in order: the audio service's initialisation, the loads of the graphics and
    /// overhead settings, then the companion's steps when it exists.
    std::vector<BackgroundStep> backgroundSteps();

    /// Starts the background steps without waiting for any, then mutes the game's audio whenever the
    /// companion listens (for the rest of the run).
    void startInBackground();

    base::SystemClock clock;
    base::QtScheduler scheduler;
    audio::Engine audioEngine;
    game_audio::ThreadedSoundLoader soundLoader;
    game_audio::AudioService audio;
    game_settings::GraphicsSettingsController graphics;
    game_settings::OverheadSettingsController overhead;
    std::unique_ptr<CompanionServices> companion;

private:
    base::Subscription listeningMute_;

    AppServices(const QString& assetDir, storage::KeyValueStore& secureStorage);
};

}  // namespace app
