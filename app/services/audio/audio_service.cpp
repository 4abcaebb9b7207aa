/*
 * Plays effects, music and footsteps through one audio engine and keeps the sound settings.
 * Initialisation loads the settings, starts the engine and preloads the effects into sources_,
 * where play() looks them up; until it has finished, effects are dropped and track requests wait.
 * Music runs from playTrack() through crossfadeTo() to startMusic(), with musicGeneration_
 * deciding which of several overlapping requests may start a voice. Coroutines and timers can
 * outlive the service, so they take a lifetime guard and test it after waiting, before touching a
 * member. Setting changes take effect at once and are saved after a delay.
 */
#include "services/audio/audio_service.h"

#include <algorithm>

#include "base/log.h"
#include "services/audio/audio_manifest.h"

namespace game_audio {

namespace {

const QString kTag = QStringLiteral("AudioService");

// Falls off with the square of the remaining range: at 380 of 760 px the remainder is 0.5 and the
// factor 0.25. A missing, zero or negative distance means full volume.
double distanceFactor(std::optional<double> distancePx) {
    if (!distancePx || *distancePx <= 0) return 1;
    if (*distancePx >= AudioService::kAudibleDistancePx) return 0;
    const double remaining = 1 - *distancePx / AudioService::kAudibleDistancePx;
    return remaining * remaining;
}

std::mt19937 makeRandom(std::optional<std::uint32_t> seed) {
    if (seed) return std::mt19937(*seed);
    std::random_device device;
    return std::mt19937(device());
}

}  // namespace

// The initialisers after the first read deps_, not the moved-from parameter, which works because
// deps_ is declared before store_ and random_.
AudioService::AudioService(AudioServiceDeps deps)
    : deps_(std::move(deps)), store_(deps_.secureStorage), random_(makeRandom(deps_.randomSeed)) {
    for (SoundCategory category : kAllSoundCategories)
        volumes_[static_cast<std::size_t>(category)] =
            std::make_unique<base::ValueNotifier<double>>(std::clamp(defaultVolume(category), 0.0, 1.0));
}

AudioService::~AudioService() {
    // Waiters of an unfinished start resume, find the service gone and end.
    lifetime_.invalidate();
    init_.complete();
}

// ---- start-up ----

QCoro::Task<> AudioService::initialize() {
    if (!init_.started) {
        // Set before the start, so that a second call made meanwhile just waits. The task is not
        // awaited here: it starts running at once and goes on by itself.
        init_.started = true;
        doInitialize();
    }
    co_await init_.wait();
}

QCoro::Task<> AudioService::doInitialize() {
    const auto guard = lifetime_.guard();
    if (!clockStartMs_) clockStartMs_ = deps_.clock.monotonicMs();
    co_await loadSettings();
    if (!guard) co_return;
    std::string error;
    if (deps_.engine.init(error)) {
        deps_.engine.setMaxActiveVoiceCount(kMaxVoices);
        // Catches up with a microphone mute set before the engine was running, which
        // applyGlobalMute() had to skip.
        applyGlobalMute();
        co_await preload();
        if (!guard) co_return;
    } else {
        base::logLine(kTag,
                      QStringLiteral("초기화 경고(사운드 비활성 가능): ") + QString::fromStdString(error));
    }
    // Also reached when the engine failed to start: the preload was skipped then, so play() finds
    // no source and stays silent. The flag must be set before the waiters resume, because
    // playTrack() tests it again.
    ready_ = true;
    init_.complete();
}

QCoro::Task<> AudioService::loadSettings() {
    const auto guard = lifetime_.guard();
    const auto record = co_await store_.load();
    if (!guard || !record) co_return;
    // Writes the notifiers directly, as the public setters would schedule a save of what was just
    // read. Without a record the defaults stay.
    for (const auto& [category, value] : record->volumes) volume(category).setValue(value);
    muted_.setValue(record->muted);
    voiceAssistantEnabled_.setValue(record->voiceAssistant);
}

QCoro::Task<> AudioService::preload() {
    const auto guard = lifetime_.guard();
    QSet<QString> attempted;  // a path that repeats in the list keeps its first load
    for (const QString& entry : AudioManifest::allSfxPaths()) {
        if (attempted.contains(entry)) continue;
        attempted.insert(entry);
        const LoadedSound loaded = co_await deps_.loader.loadEffect(assetPath("assets/audio/" + entry));
        if (!guard) co_return;
        if (loaded.sound) {
            // Effects are keyed by their path below "assets/audio/", while music tracks share the
            // map under their full asset key.
            sources_[entry] = loaded.sound;
        } else {
            base::logLine(kTag, QStringLiteral("SFX 로드 실패(%1): %2").arg(entry, loaded.error));
        }
    }
}

// ---- effects ----

void AudioService::play(AudioCue cue, const PlayOptions& options) {
    if (!ready_ || muted_.value() || suppressed_) return;
    const QStringList paths =
        AudioManifest::pathsFor(cue, options.archetype, options.gender, options.setIndex);
    if (paths.isEmpty()) return;
    // The draw comes before the volume and throttle checks, so a cue dropped there still advances
    // the random sequence.
    const QString file = paths.size() == 1
                             ? paths.front()
                             : paths[std::uniform_int_distribution<qsizetype>(0, paths.size() - 1)(random_)];
    // With master and category at 1, pcAttack at 380 px gives 0.55 * 0.25 = 0.1375; at 700 px it
    // gives about 0.003 and is dropped below. The throttle comes after that test, so inaudible
    // sounds never reach it.
    const double volume =
        std::clamp(AudioManifest::volumeFor(cue) * categoryVolume(SoundCategory::master) *
                       categoryVolume(AudioManifest::categoryOf(cue)) * distanceFactor(options.distancePx),
                   0.0, 1.0);
    if (volume <= 0.01) return;
    if (!throttle_.allow(cue, elapsedMs())) return;
    const auto source = sources_.find(file);
    if (source == sources_.end()) return;
    const auto pan = static_cast<float>(std::clamp(options.panX.value_or(0), -1.0, 1.0));
    if (deps_.engine.play(source->second, static_cast<float>(volume), pan) == 0)
        base::logLine(kTag, QStringLiteral("SFX 재생 실패(%1): no voice could be started").arg(file));
}

// ---- music ----

QCoro::Task<> AudioService::playTrack(QString path) {
    const auto guard = lifetime_.guard();
    // Remembered before any early return, so that setEntryBgmEnabled() can start the track later.
    // The path is taken by value because it must survive the wait.
    requestedTrack_ = path;
    if (!ready_) {
        co_await initialize();
        if (!guard || requestedTrack_ != path) co_return;  // a later request took over while waiting
    }
    if (!ready_ || !entryBgmEnabled_.value()) co_return;
    // Also ends a repeated request for a track still loading while the previous voice sounds; the
    // cross-fade already under way carries on.
    if (currentTrack_ == path && deps_.engine.isValidVoiceHandle(bgmHandle_)) co_return;
    co_await crossfadeTo(path, kTrackFadeMs);
}

QCoro::Task<> AudioService::crossfadeTo(QString path, int durationMs) {
    const auto guard = lifetime_.guard();
    const std::uint64_t generation = ++musicGeneration_;
    const std::optional<QString> previousTrack = currentTrack_;
    // Named before the load, so currentTrack() shows the new track while the old one still sounds;
    // musicFailed() takes this back if the track cannot start.
    currentTrack_ = path;
    auto source = sources_.find(path);
    if (source == sources_.end()) {
        const LoadedSound loaded = co_await deps_.loader.loadMusic(assetPath(path));
        if (!guard) co_return;
        if (!loaded.sound) {
            if (generation == musicGeneration_) {
                musicFailed(loaded.error, previousTrack);
            } else {
                base::logLine(kTag, QStringLiteral("BGM crossfade 경고: ") + loaded.error);
            }
            co_return;
        }
        // Stored before the generation check, so a track that loaded too late needs no second load
        // when it is requested again.
        source = sources_.insert_or_assign(path, loaded.sound).first;
    }
    if (generation != musicGeneration_) co_return;  // a later track change or a stop took over
    startMusic(source->second, previousTrack, durationMs);
}

void AudioService::startMusic(const std::shared_ptr<const audio::Sound>& sound,
                              const std::optional<QString>& previousTrack, int durationMs) {
    const audio::Handle old = bgmHandle_;
    const audio::Handle voice = deps_.engine.play(sound, 0.0f, 0.0f, true);
    if (voice == 0) {
        musicFailed(QStringLiteral("no voice could be started for the track"), previousTrack);
        return;
    }
    deps_.engine.setProtectVoice(voice, true);
    bgmHandle_ = voice;
    // A silenced track still starts, at volume 0, so that applyBgmVolume() can bring it up once
    // the silence ends.
    const float target = muted_.value() || suppressed_ ? 0.0f : static_cast<float>(trackVolume());
    const double seconds = durationMs / 1000.0;
    deps_.engine.fadeVolume(voice, target, seconds);
    // The old voice fades out over the same time as the new one fades in. When no new voice
    // starts, the return above leaves the old one and its handle untouched.
    if (old != 0 && deps_.engine.isValidVoiceHandle(old)) {
        deps_.engine.fadeVolume(old, 0.0f, seconds);
        scheduleStop(old, durationMs);
    }
}

void AudioService::musicFailed(const QString& error, const std::optional<QString>& previousTrack) {
    base::logLine(kTag, QStringLiteral("BGM crossfade 경고: ") + error);
    // The failed track does not play: the service names what the music voice still plays, so that a
    // later request for the failed track tries again.
    currentTrack_ = deps_.engine.isValidVoiceHandle(bgmHandle_) ? previousTrack : std::nullopt;
}

void AudioService::scheduleStop(audio::Handle voice, int durationMs) {
    // The grace time lets the fade finish first: a fade of 800 ms is stopped after 850 ms. The
    // guard is tested before deps_ is used, as the service may be gone by then.
    deps_.scheduler.singleShot(durationMs + kStopGraceMs, [this, guard = lifetime_.guard(), voice] {
        if (!guard || !deps_.engine.isValidVoiceHandle(voice)) return;
        deps_.engine.setProtectVoice(voice, false);
        deps_.engine.stop(voice);
    });
}

QCoro::Task<> AudioService::stopBgm() {
    ++musicGeneration_;  // a cross-fade still loading starts nothing
    currentTrack_.reset();
    const audio::Handle voice = std::exchange(bgmHandle_, 0);
    if (voice != 0) deps_.engine.stop(voice);
    co_return;
}

void AudioService::setEntryBgmEnabled(bool on) {
    // Must be set before playTrack(), which returns early while the switch is off.
    entryBgmEnabled_.setValue(on);
    if (on && requestedTrack_) {
        playTrack(*requestedTrack_);
    } else if (!on) {
        stopBgm();
    }
}

void AudioService::applyBgmVolume() {
    if (!currentTrack_) return;
    // The voice is gone although a track is named, so the track is started again with the short
    // fade, unless it would be silent anyway.
    if (!deps_.engine.isValidVoiceHandle(bgmHandle_)) {
        if (!muted_.value() && !suppressed_ && entryBgmEnabled_.value()) {
            bgmHandle_ = 0;
            crossfadeTo(*currentTrack_, kResumeFadeMs);
        }
        return;
    }
    deps_.engine.setVolume(bgmHandle_,
                           muted_.value() || suppressed_ ? 0.0f : static_cast<float>(trackVolume()));
}

double AudioService::trackVolume() const {
    // Music uses the two category levels alone, for example 0.8 * 0.5 = 0.4; the base volume of
    // the music cues plays no part.
    return std::clamp(categoryVolume(SoundCategory::master) * categoryVolume(SoundCategory::bgm), 0.0, 1.0);
}

// ---- settings and silencing ----

void AudioService::setVolume(SoundCategory category, double value) {
    volume(category).setValue(std::clamp(value, 0.0, 1.0));
    // Only music needs adjusting while it plays; an effect takes its level when it starts.
    applyBgmVolume();
    scheduleSave();
}

void AudioService::setMuted(bool value) {
    // Comes first, because the music volume below depends on it. The player's mute works through
    // play() and the music volume; the engine's global volume follows the microphone mute alone.
    muted_.setValue(value);
    applyGlobalMute();
    applyBgmVolume();
    scheduleSave();
}

void AudioService::toggleMuted() {
    setMuted(!muted_.value());
}

void AudioService::setVoiceAssistantEnabled(bool on) {
    voiceAssistantEnabled_.setValue(on);
    scheduleSave();
}

void AudioService::setMicMute(bool on) {
    if (on == micMuted_) return;
    micMuted_ = on;
    applyGlobalMute();
}

void AudioService::setSuppressed(bool on) {
    if (on == suppressed_) return;
    suppressed_ = on;
    applyBgmVolume();
}

void AudioService::applyGlobalMute() {
    if (deps_.engine.isInitialized()) deps_.engine.setGlobalVolume(micMuted_ ? 0.0f : 1.0f);
}

void AudioService::scheduleSave() {
    saveTimer_.startSingleShot(deps_.scheduler, kSaveDelayMs, [this] { saveNow(); });
}

QCoro::Task<> AudioService::saveNow() {
    std::map<SoundCategory, double> levels;
    // Reads the levels when the save runs, not when it was scheduled, so one write covers all
    // changes made during the delay.
    for (SoundCategory category : kAllSoundCategories) levels[category] = categoryVolume(category);
    return store_.save(muted_.value(), voiceAssistantEnabled_.value(), std::move(levels));
}

QCoro::Task<> AudioService::flushPendingSave() {
    if (!saveTimer_.isActive()) co_return;
    // Cancelled before the write, so that the timer does not save a second time.
    saveTimer_.cancel();
    co_await saveNow();
}

// ---- footsteps ----

void AudioService::updateFootsteps(ActorState state, double dt) {
    if (!ready_) return;
    if (!footsteps_) {
        // Created on the first frame after initialisation, so no step time gathers before sound is
        // ready. The callback may hold this, since the scheduler is a member and ends with the
        // service.
        footsteps_.emplace([this](ActorState stepState) {
            play(stepState == ActorState::run ? AudioCue::pcRun : AudioCue::pcWalk);
        });
    }
    // Set before update(), which picks the step interval from it: with frames of 0.1 s, running
    // gives a step on every third frame.
    footsteps_->state = state;
    footsteps_->update(dt);
}

// ---- helpers ----

double AudioService::categoryVolume(SoundCategory category) const {
    return volumes_[static_cast<std::size_t>(category)]->value();
}

QString AudioService::assetPath(const QString& key) const {
    return deps_.assetDir + "/" + key;
}

std::int64_t AudioService::elapsedMs() const {
    return clockStartMs_ ? deps_.clock.monotonicMs() - *clockStartMs_ : 0;
}

}  // namespace game_audio
