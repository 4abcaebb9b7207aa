/*
 * Declares the controller that turns one spoken or typed-in utterance into a game command, a
 * spoken reply, or both. converse tries on-device rules first and hands what is left to
 * converseWithService, where a route classifier runs beside a speculative answer and the route
 * picks the follow-up. The reply paths share generation_, state_, lastReply_ and convoTurns_. Each
 * path calls beginReplyPath first, speaks through speakSentences with the generation it received,
 * and on normal completion closes with endReplyPath. After a suspension the code checks a lifetime
 * guard before touching members again.
 */
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "base/clock.h"
#include "base/json.h"
#include "base/lifetime.h"
#include "base/subscription.h"
#include "base/value_notifier.h"
#include "core/process_wide.h"
#include "game_data/voice_intent.h"
#include "nakama/nakama_client.h"
#include "services/voice/companion_speech.h"
#include "storage/key_value_store.h"

namespace companion {

enum class ElumaVoiceState { idle, listening, thinking, speaking };
enum class MicPermissionState { unknown, granted, denied };

/// "ElumaVoiceState.<name>" and "MicPermissionState.<name>".
QString elumaVoiceStateName(ElumaVoiceState state);
QString micPermissionStateName(MicPermissionState state);

/// What the game answers to a list of voice intents.
struct VoiceCommandResult {
    QStringList errors;  // of the intents that failed; empty when one succeeded
    bool ok = false;
    QString messages;    // the success messages joined by line breaks
};

using VoiceExecutor = std::function<VoiceCommandResult(const std::vector<game::VoiceIntent>&)>;
using CallNameSetter = std::function<void(const std::optional<QString>&)>;
using ContextLineBuilder = std::function<std::optional<QString>()>;

/// The companion's voice: listens for one spoken turn, detects its end from the chunk levels, recognises
/// it, guards against hearing her own reply, answers it (converse) and keeps a continuous conversation
/// going; speaks single lines for the rest of the application. One process-wide instance on the UI
/// thread; stale reply work is silenced by a generation counter.
class ElumaVoiceController : public game_settings::ProcessWide<ElumaVoiceController> {
public:
    // The reference members are stored as references, so the objects behind them must outlive the
    // controller; only deviceLang is copied.
    struct Dependencies {
        voice::CompanionSpeech& speech;
        storage::KeyValueStore& preferences;
        base::Scheduler& scheduler;
        const base::Clock& clock;
        base::ValueNotifier<bool>& voiceAssistantEnabled;
        QString deviceLang;  // the display locale's language code
    };

    static constexpr double kVoicedLevel = 0.18;
    static constexpr int kVoicedRunToStart = 4;
    static constexpr int kSilenceMs = 800;
    static constexpr int kMaxTurnMs = 15000;
    static constexpr int kNoSpeechMs = 30000;
    static constexpr int kReListenMs = 1000;
    static constexpr int kTtsWaitMs = 8000;
    static constexpr int kTtsPollMs = 150;
    // Counts single entries, not exchanges: a player line and its reply take two, so 12 keeps the
    // last six exchanges.
    static constexpr int kMaxConvoEntries = 12;

    explicit ElumaVoiceController(Dependencies dependencies);

    base::ValueNotifier<ElumaVoiceState>& state() { return state_; }
    base::ValueNotifier<double>& level() { return level_; }
    base::ValueNotifier<bool>& micGranted() { return micGranted_; }
    base::ValueNotifier<MicPermissionState>& micPermission() { return micPermission_; }
    bool isListening() const { return isListening_; }
    bool continuous() const { return continuous_; }
    // Rises by one each time a reply path starts; a path whose own number no longer matches has
    // been superseded.
    std::uint64_t generation() const { return generation_; }
    const QString& lastReply() const { return lastReply_; }
    const base::json::Json& convoTurns() const { return convoTurns_; }
    void setGameLang(std::optional<QString> lang) { gameLang_ = std::move(lang); }
    /// sessionLang, else gameLang, else the device language.
    QString resolvedLang() const;

    QCoro::Task<bool> listenAndAutoConverse(QString characterId, std::optional<QString> contextLine,
                                            ContextLineBuilder contextLineBuilder, QString languageCode,
                                            VoiceExecutor executor, CallNameSetter callNameSetter);
    QCoro::Task<> stopAndConverse(QString characterId, std::optional<QString> contextLine, QString languageCode,
                                  VoiceExecutor executor, CallNameSetter callNameSetter);
    void cancelListening();
    QCoro::Task<> stopSpeaking();
    QCoro::Task<> refreshMicPermission();
    QCoro::Task<> ensureConfig(nakama::NakamaClient& client, nakama::Session session);
    QCoro::Task<bool> startListening();
    QCoro::Task<QString> stopAndTranscribe();
    QCoro::Task<QString> transcribeWav(QByteArray wav);
    /// Speaks one line; false when it was not played (switched off, no model, load failed).
    QCoro::Task<bool> speak(QString text, std::optional<int> sidOverride = std::nullopt, bool waitForReady = false);
    /// One utterance: fast path, nickname, local answer, then the service; spoken, never thrown.
    QCoro::Task<> converse(QString text, QString characterId, std::optional<QString> contextLine, QString languageCode,
                           VoiceExecutor executor, CallNameSetter callNameSetter);

    static bool shouldSpeakGate(const QString& text, bool voiceAssistantOn);
    static bool isEchoOfReply(const QString& heard, const QString& reply);
    // Adds a player line and its reply as a pair, or nothing when either is blank, then drops the
    // oldest entries beyond kMaxConvoEntries.
    static void appendConvoTurn(base::json::Json& turns, const QString& playerText, const QString& reply);
    /// "command", "explain", "chat" or "unknown".
    static QString extractRoute(const QString& raw);
    static QString voicePlainTextRule(const QString& languageCode);
    static QString finalFallbackLine(const QString& languageCode);
    static QStringList shortAcks(const QString& languageCode);
    static QString routeClassifierPrompt();

private:
    // Outcome of the speculative answer. For a command, spoke is false because the streamed text
    // was held back and thrown away.
    struct Speculative {
        QString route;
        bool spoke = false;
    };
    // Defined in the converse source file; the incomplete type is enough here because it is only
    // passed through a shared_ptr.
    class PendingRoute;

    void onLevel(double value);
    void autoStopConverse();
    void disarmEot();
    void stopLevel();
    void maybeReListen();
    void cancelAutoListen();
    void onVoiceAssistantChanged(bool on);
    QCoro::Task<> ensureMicRequestedLoaded();
    void markMicRequested();
    QCoro::Task<bool> awaitTtsReady();
    QCoro::Task<> frameWait();
    QString ttsLang(const QString& lang) const;
    QString shortAck();

    // conversation routing
    void ensureConvoSession(const QString& characterId, const QString& languageCode);
    // Chooses the line spoken after the executor ran. It can be empty, which speakReply treats as
    // nothing to say.
    QString executedReply(const std::vector<game::VoiceIntent>& intents, const VoiceCommandResult& result,
                          const QString& languageCode, bool fastPath);
    QCoro::Task<> speakReply(QString reply);
    // True means the turn needs no further line, which includes the case where the controller went
    // away while waiting; false makes converse speak the fixed fallback line.
    QCoro::Task<bool> converseWithService(QString text, QString prefix, QString languageCode, VoiceExecutor executor);
    // False only when the parsed answer holds neither intents nor a reply, which sends the caller
    // on to the conversation paths.
    QCoro::Task<bool> commandDetail(QString text, QString prefix, QString languageCode, VoiceExecutor executor);
    QCoro::Task<Speculative> speculativeConverse(QString text, QString prefix, QString languageCode,
                                                 std::shared_ptr<PendingRoute> route);
    QCoro::Task<bool> streamConversation(QString text, QString prefix, QString languageCode);
    QCoro::Task<bool> toolConversation(QString text, QString prefix, QString languageCode);
    // Claims the voice for a new reply. The two references point into the caller's coroutine
    // frame, so the call must be awaited there and not detached.
    QCoro::Task<bool> beginReplyPath(std::uint64_t& own, int& sid);
    void endReplyPath(std::uint64_t own);
    // Plays the sentences in order while own is still the current generation; true when at least
    // one was played.
    QCoro::Task<bool> speakSentences(QStringList sentences, QString lang, int sid, std::uint64_t own);
    base::json::Json replyMessages(const QString& text, const QString& prefix, const QString& languageCode,
                                   bool includeGameKnowledge) const;

    voice::CompanionSpeech& speech_;
    storage::KeyValueStore& preferences_;
    base::Scheduler& scheduler_;
    const base::Clock& clock_;
    base::ValueNotifier<bool>& voiceAssistantEnabled_;
    QString deviceLang_;

    bool isListening_ = false;
    base::ValueNotifier<ElumaVoiceState> state_{ElumaVoiceState::idle};
    base::ValueNotifier<double> level_{0.0};
    base::ValueNotifier<bool> micGranted_{false};
    base::ValueNotifier<MicPermissionState> micPermission_{MicPermissionState::unknown};
    bool micRequestedBefore_ = false;
    bool micRequestedLoaded_ = false;
    base::Subscription levelSub_;
    // Compared for equality with the number a path took at its start, so any increment retires the
    // paths begun earlier.
    std::uint64_t generation_ = 0;
    bool eotArmed_ = false;
    bool speechStarted_ = false;
    int voicedRun_ = 0;
    base::ScopedTimer noSpeechTimer_;
    base::ScopedTimer silenceTimer_;
    base::ScopedTimer maxTurnTimer_;
    base::ScopedTimer reListenTimer_;
    std::optional<QString> sessionLang_;
    std::optional<QString> gameLang_;
    std::optional<QString> lastSttLang_;
    QString characterId_;
    std::optional<QString> contextLine_;
    ContextLineBuilder contextLineBuilder_;
    VoiceExecutor executor_;
    CallNameSetter callNameSetter_;
    // Alternating "user" and "model" entries, sent as history with the next request. Commands and
    // local answers are not recorded here.
    base::json::Json convoTurns_ = base::json::Json::array();
    // The character and language that convoTurns_ belongs to. It is empty until the first
    // utterance, so the first comparison cannot match.
    std::optional<QString> convoKey_;
    bool continuous_ = false;
    // Cleared when a reply path begins and filled with the trimmed reply; the local paths set it
    // before they speak.
    QString lastReply_;
    std::mt19937 rng_{std::random_device{}()};
    base::Subscription assistantSub_;
    // Declared last and therefore destroyed first, before the members that suspended coroutines
    // would use. Keep it at the end when adding fields.
    base::Lifetime lifetime_;
};

}  // namespace companion
