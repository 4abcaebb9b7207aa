#pragma once

#include <QString>
#include <memory>

#include "audio/engine.h"
#include "base/clock.h"
#include "base/qt_scheduler.h"
#include "features/game/audio/audio_service.h"
#include "features/game/audio/sound_loader.h"
#include "features/game/settings/graphics_settings_controller.h"
#include "features/game/settings/overhead_settings_controller.h"
#include "storage/key_value_store.h"

namespace app {

/// The process-wide services start-up creates once, in dependency order, and never destroys: the
/// audio engine and service, and the graphics and overhead settings.
class AppServices {
public:
    /// Creates them on the first call (with the asset folder sounds are read from); later calls
    /// return the same ones.
    static AppServices& ensure(const QString& assetDir, storage::KeyValueStore& secureStorage);

    /// Starts, without waiting for any, the audio service's initialisation and the loads of the
    /// graphics and overhead settings; each handles its own failures.
    void startInBackground();

    base::SystemClock clock;
    base::QtScheduler scheduler;
    audio::Engine audioEngine;
    game_audio::ThreadedSoundLoader soundLoader;
    game_audio::AudioService audio;
    game_settings::GraphicsSettingsController graphics;
    game_settings::OverheadSettingsController overhead;

private:
    AppServices(const QString& assetDir, storage::KeyValueStore& secureStorage);
};

}  // namespace app
