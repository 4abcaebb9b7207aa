#pragma once

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>

#include "audio/engine.h"
#include "base/clock.h"
#include "base/lifetime.h"
#include "base/value_notifier.h"
#include "core/process_wide.h"
#include "services/audio/actor_kinds.h"
#include "services/audio/audio_cue.h"
#include "services/audio/footstep_scheduler.h"
#include "services/audio/one_time_start.h"
#include "services/audio/sfx_throttle.h"
#include "services/audio/sound_loader.h"
#include "services/settings/sound_settings_store.h"

namespace game_audio {

/// What the audio service works with; the composition root passes the real ones.
struct AudioServiceDeps {
    audio::Engine& engine;
    SoundLoader& loader;
    storage::KeyValueStore& secureStorage;
    base::Clock& clock;
    base::Scheduler& scheduler;
    /// The folder that asset keys ("assets/audio/...", "assets/background_music/...") are relative to.
    QString assetDir;
    /// Fixes the variant choice (tests); unseeded when absent.
    std::optional<std::uint32_t> randomSeed;
};

/// Where a cue's sound comes from; every field is optional.
struct PlayOptions {
    std::optional<ArchetypeKind> archetype = std::nullopt;
    /// Distance in world pixels between the source and the own character.
    std::optional<double> distancePx = std::nullopt;
    std::optional<CharacterGender> gender = std::nullopt;
    /// Stereo position from -1 (left) to 1 (right).
    std::optional<double> panX = std::nullopt;
    /// The actor's weapon set index.
    int setIndex = 0;
};

/// The client's one sound service: plays the effect cues, one looping music track at a time with
/// cross-fades, and the own character's footsteps; holds the category volumes, the player's mute and
/// the companion voice switch (saved 400 ms after the last change) and the entry screens' music switch;
/// and goes silent while the companion listens.
class AudioService final : public game_settings::ProcessWide<AudioService> {
public:
    static constexpr int kMaxVoices = 32;
    static constexpr int kTrackFadeMs = 800;
    static constexpr int kResumeFadeMs = 200;
    static constexpr int kStopGraceMs = 50;
    static constexpr int kSaveDelayMs = 400;
    static constexpr double kAudibleDistancePx = 760;

    explicit AudioService(AudioServiceDeps deps);
    ~AudioService();

    /// Starts the one initialisation (settings, engine, preload of every effect) on the first call;
    /// every call completes when it has finished, with or without sound.
    QCoro::Task<> initialize();
    /// Plays one file of the cue, unless not ready, muted, suppressed, too quiet, throttled or not loaded.
    void play(AudioCue cue, const PlayOptions& options = {});
    /// Cross-fades to the looping track at the asset path (unless it already plays); only remembers it
    /// while the entry screens' music is off.
    QCoro::Task<> playTrack(QString path);
    /// Stops the music at once; the last requested track stays remembered.
    QCoro::Task<> stopBgm();

    void setEntryBgmEnabled(bool on);
    void setVolume(SoundCategory category, double value);
    void setMuted(bool value);
    void toggleMuted();
    void setVoiceAssistantEnabled(bool on);
    /// While on, the engine's global volume is 0.
    void setMicMute(bool on);
    /// While on, effects are dropped and the music volume is 0.
    void setSuppressed(bool on);
    /// The own character's state and the frame time in seconds, once per frame.
    void updateFootsteps(ActorState state, double dt);
    /// Writes a pending save now (at exit), so that a change made just before is not lost.
    QCoro::Task<> flushPendingSave();

    bool ready() const { return ready_; }
    // Notifiers for the screens that show them; change them only through the operations above.
    base::ValueNotifier<double>& volume(SoundCategory category) {
        return *volumes_[static_cast<std::size_t>(category)];
    }
    base::ValueNotifier<bool>& muted() { return muted_; }
    base::ValueNotifier<bool>& voiceAssistantEnabled() { return voiceAssistantEnabled_; }
    base::ValueNotifier<bool>& entryBgmEnabled() { return entryBgmEnabled_; }
    bool suppressed() const { return suppressed_; }
    bool micMuted() const { return micMuted_; }
    /// The track the music voice plays or is being started for.
    const std::optional<QString>& currentTrack() const { return currentTrack_; }
    const std::optional<QString>& requestedTrack() const { return requestedTrack_; }
    audio::Handle bgmHandle() const { return bgmHandle_; }

private:
    QCoro::Task<> doInitialize();
    QCoro::Task<> loadSettings();
    QCoro::Task<> preload();
    QCoro::Task<> crossfadeTo(QString path, int durationMs);
    void startMusic(const std::shared_ptr<const audio::Sound>& sound,
                    const std::optional<QString>& previousTrack, int durationMs);
    void musicFailed(const QString& error, const std::optional<QString>& previousTrack);
    void scheduleStop(audio::Handle voice, int durationMs);
    void applyBgmVolume();
    void applyGlobalMute();
    void scheduleSave();
    QCoro::Task<> saveNow();
    double trackVolume() const;
    double categoryVolume(SoundCategory category) const;
    QString assetPath(const QString& key) const;
    std::int64_t elapsedMs() const;

    AudioServiceDeps deps_;
    game_settings::SoundSettingsStore store_;
    std::mt19937 random_;
    bool ready_ = false;
    OneTimeStart init_;
    std::optional<QString> currentTrack_;
    std::optional<QString> requestedTrack_;
    audio::Handle bgmHandle_ = 0;
    // Each cross-fade or stop takes the next number; a cross-fade whose load finishes after a later
    // one began starts nothing, so only the last requested track keeps playing.
    std::uint64_t musicGeneration_ = 0;
    base::ValueNotifier<bool> entryBgmEnabled_{true};
    base::ValueNotifier<bool> voiceAssistantEnabled_{true};
    base::ValueNotifier<bool> muted_{false};
    std::array<std::unique_ptr<base::ValueNotifier<double>>, 5> volumes_;
    std::map<QString, std::shared_ptr<const audio::Sound>> sources_;
    SfxThrottle throttle_;
    std::optional<std::int64_t> clockStartMs_;
    bool suppressed_ = false;
    bool micMuted_ = false;
    base::ScopedTimer saveTimer_;
    std::optional<FootstepScheduler> footsteps_;
    base::Lifetime lifetime_;
};

}  // namespace game_audio
