/*
 * Runs the game's real audio assets through the decoders and through the audio service, with the
 * output rendered in memory. The first test decodes each distinct effect and each listed track
 * directly from disk. The others start a complete service on the asset folder, with a loader that
 * passes requests to the threaded one and notes how the effects fared. They then check the notes,
 * the log and the engine's voices.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "audio/decoder.h"
#include "audio/engine.h"
#include "audio/offline_renderer.h"
#include "base/log.h"
#include "base/manual_clock.h"
#include "services/audio/audio_manifest.h"
#include "services/audio/audio_service.h"
#include "services/audio/sound_loader.h"
#include "storage/in_memory_key_value_store.h"

// The sounds the build generates, read and played the way the client does at start.
namespace {

// The macro comes from the build and must expand to a string literal, because QStringLiteral works
// on literals alone. No slash is expected at its end, as assetFile adds one.
const QString kAssetDir = QStringLiteral(VIRNAK_ASSET_DIR);

const QStringList kMusicTracks{
    QStringLiteral("assets/background_music/main_theme.ogg"),
    QStringLiteral("assets/background_music/gangbuk.ogg"),
    QStringLiteral("assets/background_music/gangseo.ogg"),
    QStringLiteral("assets/background_music/practice_banpo.ogg"),
    QStringLiteral("assets/background_music/character_list_screen.ogg"),
    QStringLiteral("assets/background_music/entrance_screen.ogg"),
    QStringLiteral("assets/background_music/edit_screen.ogg"),
};

QString assetFile(const QString& key) {
    return kAssetDir + QLatin1Char('/') + key;
}

// The manifest may name the same file for several cues. The first appearance decides the position,
// so a, b, a becomes a, b; the preload test compares against this order.
QStringList distinctEffectKeys() {
    const QStringList& all = game_audio::AudioManifest::allSfxPaths();
    QStringList keys;
    QSet<QString> seen;
    for (const QString& path : all) {
        if (seen.contains(path)) continue;
        seen.insert(path);
        keys << QStringLiteral("assets/audio/") + path;
    }
    return keys;
}

/// Decodes a whole asset file with the engine's decoders; the error text when that fails.
std::string decodeError(const QString& key, audio::Pcm* decoded) {
    std::string error;
    const auto bytes = audio::readFileBytes(assetFile(key).toStdString(), error);
    if (!bytes) return error;
    auto pcm = audio::decodeAll(*bytes, error);
    if (!pcm) return error;
    // A file that decodes to nothing counts as a failure here, though the decoder itself reported
    // none.
    if (pcm->frames() == 0) return "no frames";
    *decoded = std::move(*pcm);
    return {};
}

TEST(GeneratedAudio, everyPreloadedEffectAndEveryTrackDecodes) {
    QStringList keys = distinctEffectKeys();
    // Pins the number of distinct effect files, so adding or removing one in the manifest means
    // changing this number too.
    ASSERT_EQ(keys.size(), 159);
    keys << kMusicTracks;
    for (const QString& key : keys) {
        audio::Pcm pcm;
        EXPECT_EQ(decodeError(key, &pcm), std::string()) << key.toStdString();
        EXPECT_TRUE(pcm.channels == 1 || pcm.channels == 2) << key.toStdString();
        EXPECT_GT(pcm.sampleRate, 0) << key.toStdString();
    }
}

/// The real loader, noting what it was asked for and what it delivered.
class NotingLoader final : public game_audio::SoundLoader {
public:
    // The path is taken by value because it is used again after the co_await, when a reference to
    // the caller's string might no longer be valid.
    QCoro::Task<game_audio::LoadedSound> loadEffect(QString filePath) override {
        game_audio::LoadedSound loaded = co_await real_.loadEffect(filePath);
        (loaded.sound ? loadedEffects : failedEffects) << filePath;
        co_return loaded;
    }
    // Passes the task straight on. Tracks are not noted, so the two lists speak of effects only.
    QCoro::Task<game_audio::LoadedSound> loadMusic(QString filePath) override {
        return real_.loadMusic(std::move(filePath));
    }

    // Paths are added when their load completes, so the order is that of completion.
    QStringList loadedEffects;
    QStringList failedEffects;

private:
    game_audio::ThreadedSoundLoader real_;
};

class GeneratedAudioService : public ::testing::Test {
protected:
    // The renderer is built on the engine, which works because the engine is declared before it.
    GeneratedAudioService() : engine(audio::OfflineOutput::factory()), renderer(engine) {}

    void SetUp() override {
        service = std::make_unique<game_audio::AudioService>(
            game_audio::AudioServiceDeps{engine, loader, storage, clock, clock, kAssetDir, 7});
        // Blocks until the startup coroutine has finished, so a test body begins with the preload
        // behind it.
        QCoro::waitFor(service->initialize());
    }

    // The service goes first, what it uses after it.
    base::LogCapture log;
    base::ManualClock clock;
    storage::InMemoryKeyValueStore storage;
    NotingLoader loader;
    audio::Engine engine;
    audio::OfflineRenderer renderer;
    std::unique_ptr<game_audio::AudioService> service;
};

TEST_F(GeneratedAudioService, preloadLoadsEveryEffectOfTheAssetFolder) {
    ASSERT_TRUE(service->ready());
    ASSERT_TRUE(engine.isInitialized());
    EXPECT_TRUE(loader.failedEffects.isEmpty()) << loader.failedEffects.join(", ").toStdString();
    QStringList expected;
    for (const QString& key : distinctEffectKeys()) expected << assetFile(key);
    // Compares whole lists, so an effect loaded twice, left out or loaded out of manifest order
    // fails the test.
    EXPECT_EQ(loader.loadedEffects, expected);
    EXPECT_TRUE(log.matching(QStringLiteral("로드 실패")).isEmpty()) << log.lines().join('\n').toStdString();

    // Goes from cue to output: the click must occupy one voice and leave some sample above zero in
    // the next 100 ms.
    service->play(game_audio::AudioCue::uiClick);
    EXPECT_EQ(engine.activeVoiceCount(), 1);
    float loudest = 0;
    for (float sample : renderer.render(100)) loudest = std::max(loudest, std::abs(sample));
    EXPECT_GT(loudest, 0.0f);
}

TEST_F(GeneratedAudioService, everyTrackOfTheAssetFolderStartsLooping) {
    for (const QString& track : kMusicTracks) {
        QCoro::waitFor(service->playTrack(track));
        EXPECT_EQ(service->currentTrack(), track);
        EXPECT_TRUE(engine.isValidVoiceHandle(service->bgmHandle())) << track.toStdString();
        // Moves the clock on by the length of a track fade, so the next track is requested a full
        // fade later.
        clock.advance(game_audio::AudioService::kTrackFadeMs);
    }
    // Any log line that mentions BGM counts as a problem here, so logging a normal track start
    // with that word would break the test.
    EXPECT_TRUE(log.matching(QStringLiteral("BGM")).isEmpty()) << log.lines().join('\n').toStdString();
}

}  // namespace
