#pragma once

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QString>
#include <cstdint>
#include <optional>

#include "base/clock.h"
#include "base/json.h"
#include "base/lifetime.h"
#include "identity/identity_config.h"
#include "identity/identity_error.h"
#include "identity/identity_user.h"
#include "identity/rest_caller.h"
#include "storage/key_value_store.h"

namespace identity {

/// Client of the identity service's REST API: e-mail and anonymous accounts, linking an e-mail
/// to a guest, ID tokens, sign-out and deletion. The current user is kept in `store` so that it
/// survives a restart; ID tokens live in memory only.
///
/// A sign-out or a new sign-in starts a new generation: an operation begun in an earlier one
/// fails with "operation-superseded" and changes neither the current user nor the store.
/// Store operations are issued in the order of the changes, so the store's last write is the
/// client's last state. Nothing here logs.
class IdentityClient {
public:
    IdentityClient(QNetworkAccessManager& network, storage::KeyValueStore& store, const base::Clock& clock,
                   IdentityConfig config);

    /// Takes up the user kept by an earlier run, unless an operation of this run came first.
    QCoro::Task<> restore();

    const std::optional<IdentityUser>& currentUser() const { return user_; }
    /// True when a user is signed in and is a guest.
    bool isAnonymous() const { return user_ && user_->isAnonymous; }

    QCoro::Task<Result<IdentityUser>> signInWithEmail(QString email, QString password);
    QCoro::Task<Result<IdentityUser>> signUpWithEmail(QString email, QString password);
    /// Creates and signs in a guest.
    QCoro::Task<Result<IdentityUser>> signUpAnonymously();
    /// Adds an e-mail and password to the current user (a guest keeps its user id).
    QCoro::Task<Result<IdentityUser>> linkEmail(QString email, QString password);
    /// The current user's ID token: the cached one while it has more than five minutes left,
    /// else (or when forced) a fresh one from the secure-token API.
    QCoro::Task<Result<QString>> idToken(bool forceRefresh = false);
    /// Forgets the current user here and in the store. Never fails.
    QCoro::Task<> signOut();
    /// Deletes the current user at the service, then forgets it. Refused with
    /// "requires-recent-login" when the service wants a newer sign-in.
    QCoro::Task<Completion> deleteCurrentUser();

    /// Key of the current user in the store.
    static constexpr const char* kStoreKey = "identity_current_user";
    /// ID tokens closer than this to their expiry are refreshed before use.
    static constexpr std::int64_t kTokenRefreshMarginMs = 5 * 60 * 1000;

private:
    struct CachedToken {
        QString token;
        std::int64_t expiresAtMs = 0;
    };

    QCoro::Task<Result<IdentityUser>> signIn(QString method, base::json::Json body, bool anonymous);
    /// The reply's token with its expiry on the client's clock.
    CachedToken cachedToken(const base::json::Json& reply, const char* tokenKey, const char* expiryKey) const;
    void adopt(IdentityUser user, CachedToken token);
    /// Writes (or removes) the current user; issued at once, awaited by the caller if it wishes.
    QCoro::Task<bool> persist();
    QUrl accountsUrl(const char* method) const;
    QUrl tokenUrl() const;
    static IdentityError superseded();

    RestCaller rest_;
    storage::KeyValueStore& store_;
    const base::Clock& clock_;
    IdentityConfig config_;
    std::optional<IdentityUser> user_;
    std::optional<CachedToken> token_;
    std::uint64_t generation_ = 0;
    base::Lifetime lifetime_;
};

}  // namespace identity
