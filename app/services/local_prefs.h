#pragma once

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "services/preferences_store.h"

namespace core {

/// The application's own local preferences (the last played character, the test lab's bots). Opened
/// once at start; without a store, reads give none and writes are dropped for the rest of the run
/// (the test lab's bots are then remembered for the run only).
class LocalPrefs {
public:
    using Opener = std::function<QCoro::Task<PreferencesOpen>()>;

    /// The process's instance, on the process's preferences store.
    static LocalPrefs& instance();
    explicit LocalPrefs(Opener opener);

    /// Opens the store; a failure is logged once and never passed on.
    QCoro::Task<> init();

    /// Id of the character last entered, or none.
    std::optional<QString> lastPlayedCharacterId() const;
    /// Stores it without waiting for the write.
    void setLastPlayedCharacterId(const QString& id);

    /// Ids of the bot characters the test lab made, in this run or an earlier one.
    const QSet<QString>& labBotIds() const { return labBots_; }
    /// Records or forgets a lab-made bot, without waiting for the write.
    void addLabBotId(const QString& id);
    void removeLabBotId(const QString& id);

    static constexpr const char* kLastPlayedCharacterIdKey = "last_played_character_id";
    static constexpr const char* kLabBotIdsKey = "test_lab_bot_ids";

private:
    void storeLabBots();

    Opener opener_;
    storage::KeyValueStore* store_ = nullptr;
    std::optional<QString> lastPlayed_;
    QSet<QString> labBots_;
};

}  // namespace core
