/*
 * Runs hands-free voice turns: it records, finds the end of the utterance from the level samples,
 * transcribes the clip, passes the text on to converse and, in a continuous session, listens
 * again. It also speaks single lines and tracks the microphone permission. state_ decides whether
 * a new turn may begin, and continuous_ whether another follows. Timers for missing speech,
 * silence and turn length end a turn, and disarmEot stops all three. Coroutines here that use
 * members after a wait take a lifetime guard first and test it on resuming.
 */
#include "services/voice/eluma_voice_controller.h"

#include <QRegularExpression>

#include "base/event_loop.h"
#include "services/diagnostics_log.h"
#include "services/memory_probe.h"
#include "services/stored_values.h"
#include "services/voice/deepseek_config.h"

namespace companion {
namespace {

const QString kMicRequestedKey = QStringLiteral("eluma_mic_requested_before");

// Digits, Latin letters, Hangul syllables and Hangul jamo, one UTF-16 unit at a time.
bool keptForEcho(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 0xAC00 && u <= 0xD7A3) ||
           (u >= 0x3131 && u <= 0x314E) || (u >= 0x314F && u <= 0x3163);
}

// Lower-cases first because keptForEcho has no range for capitals. Blanks and punctuation drop
// out, so "Hello, World!" becomes "helloworld".
QString normalizeForEcho(const QString& text) {
    QString out;
    for (const QChar c : text.toLower())
        if (keptForEcho(c)) out.append(c);
    return out;
}

// "abcd" gives ab, bc and cd. A text shorter than two units gives a set holding just itself, so
// the result is never empty.
QSet<QString> bigrams(const QString& text) {
    if (text.size() < 2) return {text};
    QSet<QString> out;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) out.insert(text.mid(i, 2));
    return out;
}

// Shared pairs divided by all distinct pairs: "abcd" and "bcde" share bc and cd out of ab, bc, cd,
// de, so 2 / 4 = 0.5. The sets are copied because intersect and unite change the set they are
// called on.
double bigramJaccard(const QString& a, const QString& b) {
    const QSet<QString> x = bigrams(a);
    const QSet<QString> y = bigrams(b);
    if (x.isEmpty() || y.isEmpty()) return 0.0;
    const qsizetype common = QSet<QString>(x).intersect(y).size();
    const qsizetype all = QSet<QString>(x).unite(y).size();
    return all == 0 ? 0.0 : static_cast<double>(common) / static_cast<double>(all);
}

}  // namespace

QString elumaVoiceStateName(ElumaVoiceState state) {
    // Indexed by the enumerator's value, so the order must match the enum, and a new state needs
    // an entry here.
    static const char* names[] = {"idle", "listening", "thinking", "speaking"};
    return QStringLiteral("ElumaVoiceState.") + QLatin1String(names[static_cast<int>(state)]);
}

QString micPermissionStateName(MicPermissionState state) {
    static const char* names[] = {"unknown", "granted", "denied"};
    return QStringLiteral("MicPermissionState.") + QLatin1String(names[static_cast<int>(state)]);
}

ElumaVoiceController::ElumaVoiceController(Dependencies d)
    : speech_(d.speech),
      preferences_(d.preferences),
      scheduler_(d.scheduler),
      clock_(d.clock),
      voiceAssistantEnabled_(d.voiceAssistantEnabled),
      deviceLang_(d.deviceLang) {
    assistantSub_ = voiceAssistantEnabled_.listen([this](const bool& on) { onVoiceAssistantChanged(on); });
}

// The first non-empty one wins: the session's language, the game's, the device's, then "en".
QString ElumaVoiceController::resolvedLang() const {
    if (sessionLang_ && !sessionLang_->isEmpty()) return *sessionLang_;
    if (gameLang_ && !gameLang_->isEmpty()) return *gameLang_;
    return deviceLang_.isEmpty() ? QStringLiteral("en") : deviceLang_;
}

QString ElumaVoiceController::ttsLang(const QString& lang) const {
    static const QStringList known{"ko", "en", "ja", "zh"};
    return known.contains(lang) ? lang : QStringLiteral("en");
}

// ---- listening ----

QCoro::Task<bool> ElumaVoiceController::startListening() {
    if (isListening_) co_return true;
    const base::LifetimeGuard guard = lifetime_.guard();
    reListenTimer_.cancel();
    ++generation_;
    // Recorded before asking, so that after a refusal refreshMicPermission reports denied instead
    // of unknown.
    markMicRequested();
    const bool granted = co_await speech_.hasPermission(true);
    if (!guard) co_return false;
    if (!granted) {
        micGranted_.setValue(false);
        micPermission_.setValue(MicPermissionState::denied);
        core::diagLog(QStringLiteral("ElumaVoice: 마이크 권한 없음"));
        co_return false;
    }
    micGranted_.setValue(true);
    micPermission_.setValue(MicPermissionState::granted);
    const bool started = co_await speech_.startRecorder();
    if (!guard) co_return false;
    if (started) {
        // Set only once the recorder runs; the stop and cancel paths rely on it to know whether
        // there is a recording to end.
        isListening_ = true;
        state_.setValue(ElumaVoiceState::listening);
        levelSub_ = speech_.levels().listen([this](const double& value) { onLevel(value); });
    }
    co_return started;
}

QCoro::Task<bool> ElumaVoiceController::listenAndAutoConverse(QString characterId, std::optional<QString> contextLine,
                                                              ContextLineBuilder contextLineBuilder, QString languageCode,
                                                              VoiceExecutor executor, CallNameSetter callNameSetter) {
    // Refuses to start over a turn that is listening, thinking or speaking, and leaves the stored
    // session values of that turn untouched.
    if (state_.value() != ElumaVoiceState::idle) co_return false;
    const base::LifetimeGuard guard = lifetime_.guard();
    sessionLang_ = languageCode;
    contextLine_ = std::move(contextLine);
    contextLineBuilder_ = std::move(contextLineBuilder);
    executor_ = std::move(executor);
    callNameSetter_ = std::move(callNameSetter);
    characterId_ = std::move(characterId);
    speechStarted_ = false;
    voicedRun_ = 0;
    noSpeechTimer_.cancel();
    maxTurnTimer_.cancel();
    // Armed before the recorder starts, because onLevel ignores samples for turn detection while
    // this is false.
    eotArmed_ = true;
    continuous_ = true;
    const bool started = co_await startListening();
    if (!guard) co_return false;
    if (!started) {
        // Undoes the arming above, so no later level sample or re-listen acts on a session that
        // never started.
        disarmEot();
        continuous_ = false;
        co_return false;
    }
    // Started only now, so time spent waiting for the permission does not count as silence from
    // the user.
    noSpeechTimer_.startSingleShot(scheduler_, kNoSpeechMs, [this] {
        if (!speechStarted_) cancelAutoListen();
    });
    co_return true;
}

// Turn detection, one level sample at a time. Speech counts as started after kVoicedRunToStart
// voiced samples in a row, and a single quiet one resets the run. After that, quiet lasting
// kSilenceMs ends the turn, and kMaxTurnMs ends it even if the sound never stops.
void ElumaVoiceController::onLevel(double value) {
    level_.setValue(value);
    if (!eotArmed_) return;
    const bool voiced = value >= kVoicedLevel;
    const bool startedBefore = speechStarted_;
    bool silent = false;
    if (voiced) {
        ++voicedRun_;
    } else {
        voicedRun_ = 0;
        // Quiet counts only after speech has started; before that, noSpeechTimer_ is in charge.
        silent = startedBefore;
    }
    if (!startedBefore && voiced && voicedRun_ >= kVoicedRunToStart) {
        speechStarted_ = true;
        noSpeechTimer_.cancel();
        if (!maxTurnTimer_.isActive()) maxTurnTimer_.startSingleShot(scheduler_, kMaxTurnMs, [this] { autoStopConverse(); });
    }
    if (silent) {
        // The timer keeps running through further quiet samples instead of restarting, so it
        // measures from the first one. Any voiced sample cancels it.
        if (!silenceTimer_.isActive()) silenceTimer_.startSingleShot(scheduler_, kSilenceMs, [this] { autoStopConverse(); });
    } else {
        silenceTimer_.cancel();
    }
}

void ElumaVoiceController::autoStopConverse() {
    // The silence and turn-length timers both lead here; whichever comes first disarms, so the
    // turn is ended once.
    if (!eotArmed_ || !isListening_) return;
    const QString lang = resolvedLang();
    const std::optional<QString> contextLine = contextLine_;
    const VoiceExecutor executor = executor_;
    disarmEot();
    if (executor)
        stopAndConverse(characterId_, contextLine, lang, executor, callNameSetter_);
    else
        cancelListening();
}

// Ends turn detection but leaves continuous_ and the recorder alone, so a session can go on to its
// next turn; cancelListening is what ends the session.
void ElumaVoiceController::disarmEot() {
    eotArmed_ = false;
    speechStarted_ = false;
    voicedRun_ = 0;
    noSpeechTimer_.cancel();
    silenceTimer_.cancel();
    maxTurnTimer_.cancel();
}

void ElumaVoiceController::stopLevel() {
    levelSub_ = {};
    level_.setValue(0.0);
}

void ElumaVoiceController::cancelAutoListen() {
    disarmEot();
    cancelListening();
}

void ElumaVoiceController::cancelListening() {
    // This and the timer are cleared even when nothing is being recorded, so a re-listen waiting
    // between two turns is dropped too.
    continuous_ = false;
    reListenTimer_.cancel();
    disarmEot();
    if (!isListening_) return;
    isListening_ = false;
    stopLevel();
    speech_.cancelRecorder();
    state_.setValue(ElumaVoiceState::idle);
}

QCoro::Task<QString> ElumaVoiceController::stopAndTranscribe() {
    disarmEot();
    if (!isListening_) co_return QString();
    // Cleared before any wait, so a second stop or a cancel during transcription finds no
    // recording to end.
    isListening_ = false;
    stopLevel();
    state_.setValue(ElumaVoiceState::thinking);
    const std::optional<QByteArray> clip = speech_.stopRecorder();
    if (!clip || clip->isEmpty()) {
        state_.setValue(ElumaVoiceState::idle);
        co_return QString();
    }
    co_return co_await transcribeWav(*clip);
}

// On success the state stays thinking, even for an empty text, and the caller has to move it on.
// It returns to idle here only when the recognizer cannot be made ready.
QCoro::Task<QString> ElumaVoiceController::transcribeWav(QByteArray wav) {
    const base::LifetimeGuard guard = lifetime_.guard();
    const bool ready = co_await speech_.ensureSttReady();
    if (!guard) co_return QString();
    if (!ready) {
        state_.setValue(ElumaVoiceState::idle);
        co_return QString();
    }
    const voice::SttResult result = co_await speech_.transcribeWav(std::move(wav));
    if (!guard) co_return QString();
    // An unknown language is stored as none, which makes stopAndConverse use the language it was
    // given.
    lastSttLang_ = result.lang.isEmpty() ? std::nullopt : std::optional<QString>(result.lang);
    core::diagLog(QStringLiteral("ElumaVoice STT: \"%1\" (lang=%2)")
                      .arg(result.text, result.lang.isEmpty() ? QStringLiteral("?") : result.lang));
    co_return result.text;
}

QCoro::Task<> ElumaVoiceController::stopAndConverse(QString characterId, std::optional<QString> contextLine,
                                                    QString languageCode, VoiceExecutor executor,
                                                    CallNameSetter callNameSetter) {
    const base::LifetimeGuard guard = lifetime_.guard();
    const QString text = co_await stopAndTranscribe();
    if (!guard) co_return;
    if (text.trimmed().isEmpty()) {
        // Must come before maybeReListen, which does nothing unless the state is idle.
        state_.setValue(ElumaVoiceState::idle);
        maybeReListen();
        co_return;
    }
    if (isEchoOfReply(text, lastReply_)) {
        core::diagLog(QStringLiteral("ElumaVoice echo guard: STT=\"%1\" 가 직전 답과 유사 → 폐기 + 연속 종료").arg(text));
        // The microphone probably picked up the companion's own voice. Listening again could
        // repeat that endlessly, so the session ends as well.
        continuous_ = false;
        state_.setValue(ElumaVoiceState::idle);
        co_return;
    }
    co_await converse(text, characterId, contextLine, lastSttLang_.value_or(languageCode), executor,
                      callNameSetter ? callNameSetter : callNameSetter_);
    if (!guard) co_return;
    maybeReListen();
}

// Schedules the next turn after a pause of kReListenMs, provided the session is still continuous,
// idle and has an executor.
void ElumaVoiceController::maybeReListen() {
    if (!continuous_ || state_.value() != ElumaVoiceState::idle) return;
    if (!executor_) {
        continuous_ = false;
        return;
    }
    const QString lang = resolvedLang();
    reListenTimer_.cancel();
    reListenTimer_.startSingleShot(scheduler_, kReListenMs, [this, lang] {
        // Checked again because a cancel, a new turn or spoken output may have come in during the
        // pause.
        if (!continuous_ || state_.value() != ElumaVoiceState::idle || !executor_) return;
        // A fresh line is built for each turn; without a builder, or when it returns none, the
        // previous line is used again.
        std::optional<QString> line = contextLineBuilder_ ? contextLineBuilder_() : std::nullopt;
        if (!line) line = contextLine_;
        // The parameters are taken by value, so the callee can move them into the very members
        // they were copied from.
        listenAndAutoConverse(characterId_, line, contextLineBuilder_, lang, executor_, callNameSetter_);
    });
}

// Under 8 kept characters nothing counts as an echo, so a short answer such as "yes" survives even
// if the reply contains it. Otherwise containment either way, or a pair overlap of 0.6, is enough:
// "abcdefghij" and "abcdefghxy" share 7 of 11 pairs, about 0.64, and count as an echo.
bool ElumaVoiceController::isEchoOfReply(const QString& heard, const QString& reply) {
    const QString a = normalizeForEcho(heard);
    const QString b = normalizeForEcho(reply);
    if (a.size() < 8 || b.size() < 8) return false;
    if (a.contains(b) || b.contains(a)) return true;
    return bigramJaccard(a, b) >= 0.6;
}

// ---- speaking ----

bool ElumaVoiceController::shouldSpeakGate(const QString& text, bool voiceAssistantOn) {
    return !text.isEmpty() && voiceAssistantOn;
}

// Always suspends and resumes from a posted callback, which lets the event loop run between the
// change to speaking and the synthesis.
QCoro::Task<> ElumaVoiceController::frameWait() {
    struct NextTurn {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { base::postToLoop([handle] { handle.resume(); }); }
        void await_resume() const noexcept {}
    };
    co_await NextTurn{};
}

// Polls every kTtsPollMs for at most about kTtsWaitMs. A bootstrap error ends the wait early,
// since the model will not arrive from that attempt. The result is read afresh at the end,
// whichever way the loop was left.
QCoro::Task<bool> ElumaVoiceController::awaitTtsReady() {
    if (speech_.ttsModelReady()) co_return true;
    const base::LifetimeGuard guard = lifetime_.guard();
    core::diagLog(QStringLiteral("ElumaVoice speak: TTS 미ready — 최대 8초 대기(narration)"));
    const std::int64_t started = clock_.monotonicMs();
    while (clock_.monotonicMs() - started < kTtsWaitMs) {
        if (speech_.bootStatus() == voice::ElumaBootStatus::error) {
            core::diagLog(QStringLiteral("ElumaVoice speak: TTS ready 대기 중단 — bootstrap error"));
            break;
        }
        co_await base::sleep(scheduler_, kTtsPollMs);
        if (!guard) co_return false;
        if (speech_.ttsModelReady()) {
            core::diagLog(QStringLiteral("ElumaVoice speak: TTS ready 확인 — 발화 진행(narration)"));
            break;
        }
    }
    co_return speech_.ttsModelReady();
}

// Speaks one line and tells whether it was played. Mute, a missing model or a failed load return
// false before the state changes; from speaking on, every path with the controller still alive
// goes back to idle. Without waitForReady a missing model skips the line at once.
QCoro::Task<bool> ElumaVoiceController::speak(QString text, std::optional<int> sidOverride, bool waitForReady) {
    const base::LifetimeGuard guard = lifetime_.guard();
    text = text.trimmed();
    if (!shouldSpeakGate(text, voiceAssistantEnabled_.value())) {
        if (!text.isEmpty()) core::diagLog(QStringLiteral("ElumaVoice speak: 음성 비서 Off(음소거) — skip"));
        co_return false;
    }
    bool ready = speech_.ttsModelReady();
    if (!ready && waitForReady) {
        ready = co_await awaitTtsReady();
        if (!guard) co_return false;
    }
    if (!ready) {
        core::diagLog(QStringLiteral("ElumaVoice speak: TTS 모델 미다운로드 — skip (%1)").arg(core::memoryReport()));
        co_return false;
    }
    const bool loaded = co_await speech_.loadTts();
    if (!guard || !loaded) co_return false;
    state_.setValue(ElumaVoiceState::speaking);
    co_await frameWait();
    if (!guard) co_return false;
    core::diagLog(QStringLiteral("ElumaVoice speak: generate 직전 (%1)").arg(core::memoryReport()));
    bool played = false;
    try {
        played = co_await speech_.speakTts(text, ttsLang(resolvedLang()), sidOverride.value_or(speech_.effectiveElumaSid()));
    } catch (const std::exception& error) {
        // A failed synthesis is a line not played, never an error for the caller.
        core::diagLog(QStringLiteral("ElumaVoice speak EXC: ") + QString::fromUtf8(error.what()));
    }
    if (guard) state_.setValue(ElumaVoiceState::idle);
    co_return played;
}

QCoro::Task<> ElumaVoiceController::stopSpeaking() {
    const base::LifetimeGuard guard = lifetime_.guard();
    // Cleared before the wait, so no new turn is scheduled while the output is being stopped.
    continuous_ = false;
    reListenTimer_.cancel();
    ++generation_;
    co_await speech_.stopTts();
    if (!guard) co_return;
    // Only speaking is reset; the state may have moved on to another phase during the wait and
    // must then be kept.
    if (state_.value() == ElumaVoiceState::speaking) state_.setValue(ElumaVoiceState::idle);
}

void ElumaVoiceController::onVoiceAssistantChanged(bool on) {
    if (on) return;
    // Runs up to its first wait and is not awaited, so listening is cancelled without waiting for
    // the output to stop.
    stopSpeaking();
    cancelListening();
}

// ---- permission and settings ----

QCoro::Task<> ElumaVoiceController::ensureMicRequestedLoaded() {
    if (micRequestedLoaded_) co_return;
    const base::LifetimeGuard guard = lifetime_.guard();
    const std::optional<QString> stored = co_await preferences_.read(kMicRequestedKey);
    // Tested again after the read: markMicRequested may have run meanwhile, and the older stored
    // value must not overwrite its true.
    if (!guard || micRequestedLoaded_) co_return;
    micRequestedBefore_ = core::stored::flag(stored);
    micRequestedLoaded_ = true;
}

void ElumaVoiceController::markMicRequested() {
    if (micRequestedBefore_) return;
    // Both flags are set before the write, so the new value counts at once, whether or not the
    // stored one was ever read.
    micRequestedBefore_ = true;
    micRequestedLoaded_ = true;
    preferences_.write(kMicRequestedKey, QStringLiteral("true"));
}

QCoro::Task<> ElumaVoiceController::refreshMicPermission() {
    const base::LifetimeGuard guard = lifetime_.guard();
    co_await ensureMicRequestedLoaded();
    if (!guard) co_return;
    const bool granted = co_await speech_.hasPermission(false);
    if (!guard) co_return;
    micGranted_.setValue(granted);
    // Without a grant, an earlier request means denied and no earlier request means unknown, which
    // is why the stored flag is loaded first.
    micPermission_.setValue(granted ? MicPermissionState::granted
                                    : micRequestedBefore_ ? MicPermissionState::denied : MicPermissionState::unknown);
}

QCoro::Task<> ElumaVoiceController::ensureConfig(nakama::NakamaClient& client, nakama::Session session) {
    nakama::Session current = std::move(session);
    // Uses the process-wide settings object, so a load that is still fresh or failed recently
    // makes this return without calling the server.
    co_await DeepseekConfig::instance().ensureLoaded(client, current);
}

}  // namespace companion
