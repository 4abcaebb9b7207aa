#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "base/lifetime.h"
#include "storage/key_value_store.h"

namespace state {

/// The game-server session's tokens as the last run left them in secure storage.
struct StoredTokens {
    std::optional<QString> token;
    std::optional<QString> refreshToken;
    std::optional<QString> firebaseUid;
    /// Secure storage could not be read: the entries may exist, but their values are unknown.
    bool failed = false;
};

/// The session's tokens in secure storage under "nakama_token", "nakama_refresh" and
/// "firebase_uid". Holds no state of its own.
class TokenStore {
public:
    explicit TokenStore(storage::KeyValueStore& store) : store_(store) {}

    /// Reads the three entries in this order; the first read that fails stops the rest.
    QCoro::Task<StoredTokens> read();
    /// Writes the token, then the refresh token, then (when given) the user id; the first failure
    /// stops the rest, and so does `guard` ending between two writes. True when all were written.
    QCoro::Task<bool> write(QString token, QString refreshToken, std::optional<QString> firebaseUid,
                            base::LifetimeGuard guard);
    /// Deletes the three entries in this order; a failure silently stops the rest.
    QCoro::Task<> clear();
    /// True when the last write was kept for this run only (no keyring).
    bool keptForRunOnly() const { return store_.keepsForRunOnly(); }

    static constexpr const char* kToken = "nakama_token";
    static constexpr const char* kRefresh = "nakama_refresh";
    static constexpr const char* kFirebaseUid = "firebase_uid";

private:
    storage::KeyValueStore& store_;
};

}  // namespace state
