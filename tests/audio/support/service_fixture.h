#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include "base/log.h"
#include "base/manual_clock.h"
#include "services/audio/audio_manifest.h"
#include "services/audio/audio_service.h"
#include "support/audio_test_support.h"
#include "support/recording_key_value_store.h"
#include "support/scripted_sound_loader.h"

namespace audio_test {

inline const QString kTrackA = QStringLiteral("assets/background_music/gangbuk.ogg");     // 220 Hz
inline const QString kTrackB = QStringLiteral("assets/background_music/gangseo.ogg");     // 440 Hz
inline const QString kTrackC = QStringLiteral("assets/background_music/main_theme.ogg");  // 880 Hz

/// An audio service over a real engine on an offline output, a manual clock, a scripted loader and an
/// asset folder of fixtures. Audio time and clock time move together through advance().
class ServiceTest : public ::testing::Test {
protected:
    ServiceTest() : engine(audio::OfflineOutput::factory()), renderer(engine) {}

    void SetUp() override {
        placeAsset(kTrackA, "tone_220.ogg");
        placeAsset(kTrackB, "tone_440.ogg");
        placeAsset(kTrackC, "tone_880.ogg");
    }

    void placeAsset(const QString& key, const char* fixtureName) {
        const QString target = assets.filePath(key);
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(QString::fromStdString(fixture(fixtureName)), target)) << key.toStdString();
    }

    /// Every effect file of the preload list, each a short blip.
    void placeAllEffects() {
        const QStringList& all = game_audio::AudioManifest::allSfxPaths();
        for (const QString& path : QSet<QString>(all.begin(), all.end()))
            placeAsset("assets/audio/" + path, path.endsWith(".ogg") ? "blip.ogg" : "blip.mp3");
    }

    game_audio::AudioService& makeService() {
        service = std::make_unique<game_audio::AudioService>(
            game_audio::AudioServiceDeps{engine, loader, storage, clock, clock, assets.path(), 7});
        return *service;
    }

    /// A service whose initialisation has finished.
    game_audio::AudioService& startService() {
        makeService();
        finishNow(service->initialize());
        EXPECT_TRUE(service->ready());
        return *service;
    }

    void advance(int ms) {
        renderer.render(ms);
        clock.advance(ms);
    }

    float voiceVolume(audio::Handle handle) const { return engine.volume(handle).value_or(-1.0f); }

    // Declared in order of need: the service goes first, the loader and engine after it.
    base::LogCapture log;
    QTemporaryDir assets;
    base::ManualClock clock;
    RecordingKeyValueStore storage;
    ScriptedSoundLoader loader;
    audio::Engine engine;
    audio::OfflineRenderer renderer;
    std::unique_ptr<game_audio::AudioService> service;
};

}  // namespace audio_test
