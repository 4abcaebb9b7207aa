/*
 * Moves the session's tokens to and from secure storage one awaited entry at a time. Nothing is
 * rolled back: a stop half-way leaves the earlier entries changed.
 */
#include "state/token_store.h"

#include <array>
#include <utility>

namespace state {

QCoro::Task<StoredTokens> TokenStore::read() {
    storage::KeyValueStore& store = store_;  // outlives this accessor
    StoredTokens tokens;
    // The pointers lead into `tokens`, which lives in the same coroutine frame and so stays put
    // across the awaits.
    const std::array<std::pair<const char*, std::optional<QString>*>, 3> entries{
        {{kToken, &tokens.token}, {kRefresh, &tokens.refreshToken}, {kFirebaseUid, &tokens.firebaseUid}}};
    for (const auto& [key, slot] : entries) {
        const storage::StoreRead entry = co_await store.readChecked(QString::fromLatin1(key));
        if (entry.failed) {
            // Values read before the failure stay in the result, so check `failed` before taking
            // an empty entry as missing.
            tokens.failed = true;
            co_return tokens;
        }
        *slot = entry.value;
    }
    co_return tokens;
}

QCoro::Task<bool> TokenStore::write(QString token, QString refreshToken, std::optional<QString> firebaseUid,
                                    base::LifetimeGuard guard) {
    storage::KeyValueStore& store = store_;
    if (!guard || !co_await store.write(QString::fromLatin1(kToken), token)) co_return false;
    if (!guard || !co_await store.write(QString::fromLatin1(kRefresh), refreshToken)) co_return false;
    // Without a user id the stored one is left as it is, not removed.
    if (!firebaseUid) co_return true;
    if (!guard || !co_await store.write(QString::fromLatin1(kFirebaseUid), *firebaseUid)) co_return false;
    co_return true;
}

QCoro::Task<> TokenStore::clear() {
    storage::KeyValueStore& store = store_;
    for (const char* key : {kToken, kRefresh, kFirebaseUid})
        if (!co_await store.remove(QString::fromLatin1(key))) co_return;
}

}  // namespace state
