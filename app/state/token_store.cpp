#include "state/token_store.h"

namespace state {

QCoro::Task<StoredTokens> TokenStore::read() {
    storage::KeyValueStore& store = store_;  // outlives this accessor
    StoredTokens tokens;
    tokens.token = co_await store.read(QString::fromLatin1(kToken));
    tokens.refreshToken = co_await store.read(QString::fromLatin1(kRefresh));
    tokens.firebaseUid = co_await store.read(QString::fromLatin1(kFirebaseUid));
    co_return tokens;
}

QCoro::Task<bool> TokenStore::write(QString token, QString refreshToken, std::optional<QString> firebaseUid,
                                    base::LifetimeGuard guard) {
    storage::KeyValueStore& store = store_;
    if (!guard || !co_await store.write(QString::fromLatin1(kToken), token)) co_return false;
    if (!guard || !co_await store.write(QString::fromLatin1(kRefresh), refreshToken)) co_return false;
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
