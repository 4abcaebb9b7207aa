/*
 * Keeps two preferences in memory and passes changes on to a key-value store. init() obtains the
 * store and fills the copy; readers then answer from memory alone. A change updates the copy first
 * and then starts a write that nobody awaits.
 */
#include "services/local_prefs.h"

#include <utility>

#include "base/log.h"
#include "services/stored_values.h"

namespace core {

namespace {

const QString kLastPlayedKey = QString::fromLatin1(LocalPrefs::kLastPlayedCharacterIdKey);
const QString kLabBotsKey = QString::fromLatin1(LocalPrefs::kLabBotIdsKey);

// Takes its arguments by value because the coroutine outlives the call: references to the caller's
// strings could dangle once the write suspends.
QCoro::Task<> writeDetached(storage::KeyValueStore* store, QString key, QString value) {
    co_await store->write(std::move(key), std::move(value));
}

}  // namespace

LocalPrefs& LocalPrefs::instance() {
    static LocalPrefs prefs(&openPreferences);
    return prefs;
}

LocalPrefs::LocalPrefs(Opener opener) : opener_(std::move(opener)) {}

QCoro::Task<> LocalPrefs::init() {
    const PreferencesOpen opened = co_await opener_();
    if (opened.store == nullptr) {
        base::logLine(QStringLiteral("prefs"),
                      QStringLiteral("LocalPrefs init 실패(기본값으로 동작): ") + opened.error);
        co_return;
    }
    store_ = opened.store;
    lastPlayed_ = co_await store_->read(kLastPlayedKey);
    // United rather than assigned, so ids added while the store was still opening stay in the set.
    labBots_.unite(stored::ids(co_await store_->read(kLabBotsKey)));
}

std::optional<QString> LocalPrefs::lastPlayedCharacterId() const {
    return lastPlayed_;
}

void LocalPrefs::setLastPlayedCharacterId(const QString& id) {
    if (store_ == nullptr) return;
    lastPlayed_ = id;
    writeDetached(store_, kLastPlayedKey, id);
}

void LocalPrefs::addLabBotId(const QString& id) {
    labBots_.insert(id);
    storeLabBots();
}

void LocalPrefs::removeLabBotId(const QString& id) {
    if (labBots_.remove(id)) storeLabBots();
}

void LocalPrefs::storeLabBots() {
    if (store_ == nullptr) return;
    writeDetached(store_, kLabBotsKey, stored::writtenIds(labBots_));
}

}  // namespace core
