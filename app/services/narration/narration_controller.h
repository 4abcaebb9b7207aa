#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

#include "base/clock.h"
#include "base/lifetime.h"
#include "base/value_notifier.h"
#include "core/process_wide.h"
#include "net/bounded_fetch.h"
#include "services/narration/narration_config.h"
#include "services/narration/narration_context.h"
#include "services/narration/narration_copy.h"
#include "storage/key_value_store.h"

class QNetworkAccessManager;

namespace companion {

class ElumaVoiceController;
class NarrationBubble;

/// What narration needs of a running game: the event context and the player's goal.
class NarrationGame {
public:
    virtual ~NarrationGame() = default;
    virtual NarrationContext buildNarrationContext() const = 0;
    virtual void setPlayerGoal(const QString& goal, const std::optional<QString>& note) = 0;
};

/// Speaks a narration line through the companion when she is free.
struct NarrationVoice {
    /// "spoke", "skip:ttsfail", "bubble-skip" or "skip:active(<state>)".
    static QCoro::Task<QString> speak(ElumaVoiceController& voice, NarrationChannel channel, QString text);
};

/// Lets the companion comment on game events by rules: the first matching rule of the event's trigger is
/// filled in, queued with a priority and a time to live, then shown as a subtitle and spoken when she is
/// free and no sheet is open. The rules come from the shipped asset, a cached newer set, and once per run
/// the web host (a newer version only).
class NarrationController : public game_settings::ProcessWide<NarrationController> {
public:
    struct Dependencies {
        ElumaVoiceController& voice;
        NarrationBubble& bubble;
        storage::KeyValueStore& preferences;
        base::Scheduler& scheduler;
        const base::Clock& clock;
        base::ValueNotifier<bool>& voiceAssistantEnabled;
        QNetworkAccessManager& network;
        QString assetPath;   // assets/config/narration.yaml
        QString cacheDir;    // the application-support folder
        QUrl webBaseUrl;
        bool staging = false;
        std::function<bool()> sheetOpen;
        std::function<NarrationGame*()> activeGame;
    };

    static constexpr qint64 kMaxRemoteBytes = core::fetchLimits(core::FetchKind::narrationRules).maxBodyBytes;
    static constexpr int kWaitMs = 500;
    static constexpr int kIdleTickMs = 5000;

    explicit NarrationController(Dependencies dependencies);

    /// Asset, then the cached set, then the web host; never fails.
    QCoro::Task<> initOta();
    QCoro::Task<> onGameEnter(QString characterId, NarrationGame& game);
    void onLevelUp(NarrationGame& game);
    void onSetComplete(NarrationGame& game, const QString& setId);
    void onLowPotion(NarrationGame& game);
    void onLowHp(NarrationGame& game);
    void onNearbyPlayer(NarrationGame& game);
    void onDungeonBlocked(NarrationGame& game, int requiredLevel);
    /// Speaks a line at once on the voice channel, outside the rules and the queue (a sheet's notice).
    QCoro::Task<QString> speakLine(QString text);

    const NarrationConfig& config();
    int queuedJobs() const { return static_cast<int>(queue_.size()); }
    bool idleWatchRunning() const { return idleTimer_.isActive(); }
    QString cachePath() const;

    static int basePriority(NarrationTrigger trigger);
    static int timeToLiveMs(NarrationTrigger trigger);

private:
    struct Job {
        QString ruleId;
        QString text;
        NarrationChannel channel = NarrationChannel::automatic;
        bool polish = false;
        int priority = 0;
        std::int64_t createdAt = 0;
        std::int64_t expiresAt = 0;
        std::function<void()> onCommit;
        std::optional<NarrationCopy> copy;
        std::optional<QString> translated;
        bool shown = false;
    };

    QCoro::Task<> revalidateFromRemote();
    /// A document from outside, read off the UI thread.
    static QCoro::Task<NarrationConfig> parsedOnAWorker(QByteArray text);
    /// A clean, newer set with rules; a set with warnings is logged as refused, naming its `source`.
    bool acceptable(const NarrationConfig& candidate, const QString& source);
    void dispatchStored(NarrationTrigger trigger, NarrationGame& game, QMap<QString, NarrationValue> extra = {});
    QCoro::Task<> dispatch(NarrationTrigger trigger, NarrationGame* game, QString characterId,
                           QMap<QString, NarrationValue> extra);
    QCoro::Task<bool> flag(QString key);
    void setFlag(const QString& key);
    bool suppressed(const NarrationRule& rule, const QString& characterId);
    void markFired(const NarrationRule& rule, const QString& characterId);
    QCoro::Task<> pump();
    QCoro::Task<std::optional<NarrationCopy>> polishNarrationCopy(QString line, QString language);
    QCoro::Task<std::optional<QString>> translateNarration(QString line, QString language);
    void startIdleWatch();
    void stopIdleWatch();
    void idleTick();
    void removeJob(std::size_t index);
    bool voiceMicDenied() const;

    Dependencies d_;
    std::optional<NarrationConfig> config_;
    QHash<QString, std::int64_t> lastFired_;
    std::vector<Job> queue_;
    QSet<QString> queuedIds_;
    bool pumping_ = false;
    bool entered_ = false;
    std::optional<QString> characterId_;
    QHash<QString, bool> flags_;  // preferences read or written in this run
    base::ScopedTimer idleTimer_;
    int idleTicks_ = 0;
    base::Lifetime lifetime_;
};

}  // namespace companion
