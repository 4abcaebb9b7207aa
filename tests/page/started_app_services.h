#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include "services/voice/speech_model_pins.h"
#include "shell/app_services.h"
#include "storage/in_memory_key_value_store.h"

namespace page_test {

/// The secure storage the process's services keep their settings in: one for every test of the
/// process, whichever creates the services first.
inline storage::InMemoryKeyValueStore& appSecureStore() {
    static storage::InMemoryKeyValueStore secure;
    return secure;
}

/// The process's services as start-up makes them (audio, graphics and overhead settings, the companion),
/// started in the background; remote documents fail at once (nothing listens at the web host).
inline void startAppServices(const QString& deviceLang) {
    static storage::InMemoryKeyValueStore preferences;
    static QTemporaryDir support;
    app::AppServices& services = app::AppServices::ensure(QStringLiteral(VIRNAK_ASSET_DIR), appSecureStore());
    if (services.companion) return;
    services.createCompanion(app::CompanionServices::Dependencies{
        services.audioEngine, services.audio, preferences, services.scheduler, services.clock,
        QUrl(QStringLiteral("http://127.0.0.1:9")), support.path(), QStringLiteral(VIRNAK_ASSET_DIR),
        voice::SpeechModelPins{}, false, false, deviceLang});
    services.startInBackground();
}

}  // namespace page_test
