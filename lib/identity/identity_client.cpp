/*
 * Runs account operations as coroutines over a REST service and keeps one current user in step
 * between memory and a key-value store. A sign-in or link goes from request body through the REST
 * caller and the reply readers to adopt, which sets user and token together, and then to persist.
 * Other operations can run while one waits, so each notes generation_ before its request and
 * compares it before changing shared state. Linking and deletion first get a token through
 * idToken, which may itself refresh the credential and store the user.
 */
#include "identity/identity_client.h"

#include "identity/identity_replies.h"

namespace identity {

namespace json = base::json;

namespace {

// Request bodies are built outside the coroutines: braced JSON literals inside one trip GCC 12.
json::Json credentialsBody(const QString& email, const QString& password) {
    // returnSecureToken asks the service for the ID and refresh tokens, without which
    // userFromAccountReply refuses the reply.
    return {
        {"email", email.toStdString()}, {"password", password.toStdString()}, {"returnSecureToken", true}};
}

json::Json idTokenBody(const QString& idToken) {
    return {{"idToken", idToken.toStdString()}};
}

QList<QPair<QString, QString>> refreshForm(const QString& refreshToken) {
    return {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
            {QStringLiteral("refresh_token"), refreshToken}};
}

}  // namespace

// rest_ is declared before config_, so it copies the key and timeout before config is moved from.
// Swapping the two members would hand it an emptied configuration.
IdentityClient::IdentityClient(QNetworkAccessManager& network, storage::KeyValueStore& store,
                               const base::Clock& clock, IdentityConfig config)
    : rest_(network, config.apiKey, config.transferTimeoutMs),
      store_(store),
      clock_(clock),
      config_(std::move(config)) {}

QCoro::Task<> IdentityClient::restore() {
    const auto guard = lifetime_.guard();
    // Read but not raised: restoring yields to a sign-in or sign-out that starts during the read,
    // and never overtakes one.
    const std::uint64_t generation = generation_;
    const auto text = co_await store_.read(QString::fromLatin1(kStoreKey));
    if (!guard || generation != generation_ || !text) co_return;
    user_ = IdentityUser::fromStoredText(*text);
    // Stored text holds no ID token, so the first idToken call after a restore goes to the
    // network.
    token_.reset();
}

QCoro::Task<Result<IdentityUser>> IdentityClient::signInWithEmail(QString email, QString password) {
    return signIn(QStringLiteral("signInWithPassword"), credentialsBody(email, password), false);
}

QCoro::Task<Result<IdentityUser>> IdentityClient::signUpWithEmail(QString email, QString password) {
    return signIn(QStringLiteral("signUp"), credentialsBody(email, password), false);
}

QCoro::Task<Result<IdentityUser>> IdentityClient::signUpAnonymously() {
    // The same endpoint as an e-mail sign-up; leaving out the credentials is what makes the
    // account a guest.
    return signIn(QStringLiteral("signUp"), json::Json{{"returnSecureToken", true}}, true);
}

QCoro::Task<Result<IdentityUser>> IdentityClient::signIn(QString method, json::Json body, bool anonymous) {
    const auto guard = lifetime_.guard();
    // Raised before the request, so of two overlapping sign-ins the later call wins, whichever
    // reply arrives first. A failed sign-in still overtakes earlier operations but leaves the
    // current user in place.
    const std::uint64_t generation = ++generation_;
    const auto reply = co_await rest_.postJson(accountsUrl(method.toLatin1().constData()), std::move(body));
    // The guard is tested first because generation_ is a member and must not be read once the
    // client is gone.
    if (!guard || generation != generation_) co_return superseded();
    if (!reply) co_return reply.error();
    auto user = userFromAccountReply(reply.value(), anonymous);
    if (!user) co_return user.error();
    adopt(user.value(), cachedToken(reply.value(), "idToken", "expiresIn"));
    // Memory is already updated here, and only locals are used after this wait, so no second guard
    // check is needed.
    co_await persist();
    co_return user;
}

QCoro::Task<Result<IdentityUser>> IdentityClient::linkEmail(QString email, QString password) {
    if (!user_)
        co_return IdentityError{QString::fromLatin1(kNoCurrentUser), QStringLiteral("no signed-in user")};
    const auto guard = lifetime_.guard();
    // Linking keeps the generation: it changes the same account, so it does not overtake other
    // operations on it.
    const std::uint64_t generation = generation_;
    const QString uid = user_->uid;
    const auto token = co_await idToken(false);
    if (!guard || generation != generation_) co_return superseded();
    if (!token) co_return token.error();
    json::Json body = credentialsBody(email, password);
    body["idToken"] = token.value().toStdString();
    const auto reply = co_await rest_.postJson(accountsUrl("update"), std::move(body));
    if (!guard || generation != generation_) co_return superseded();
    if (!reply) co_return reply.error();
    auto user = userFromAccountReply(reply.value(), false);
    if (!user) co_return user.error();
    // Checked before adopt, so a reply for a different account leaves both the user and the store
    // as they were.
    if (user.value().uid != uid)
        co_return IdentityError{QString::fromLatin1(kUserMismatch), QStringLiteral("linked user differs")};
    // A reply without a display name would otherwise erase the one already known.
    if (user.value().displayName.isEmpty()) user.value().displayName = user_->displayName;
    adopt(user.value(), cachedToken(reply.value(), "idToken", "expiresIn"));
    co_await persist();
    co_return user;
}

QCoro::Task<Result<QString>> IdentityClient::idToken(bool forceRefresh) {
    if (!user_)
        co_return IdentityError{QString::fromLatin1(kNoCurrentUser), QStringLiteral("no signed-in user")};
    // A copy: QCoro moves out of an lvalue given to co_return, which would empty the cache.
    if (!forceRefresh && token_ && token_->expiresAtMs - clock_.nowMs() > kTokenRefreshMarginMs)
        co_return QString(token_->token);
    // Reached when forced, when nothing is cached, or when the margin is used up. A token expiring
    // at 3,600,000 ms is served from the cache until just before 3,300,000; at exactly that time
    // the difference equals the margin and a refresh starts.
    const auto guard = lifetime_.guard();
    const std::uint64_t generation = generation_;
    const QString uid = user_->uid;
    const auto reply = co_await rest_.postForm(tokenUrl(), refreshForm(user_->refreshToken));
    if (!guard || generation != generation_ || !user_) co_return superseded();
    if (!reply) co_return reply.error();
    const CachedToken token = cachedToken(reply.value(), "id_token", "expires_in");
    // A reply that names no user is taken to be for the current one; only a differing id is
    // refused.
    const QString replyUid = json::readQString(reply.value(), "user_id").value_or(uid);
    if (token.token.isEmpty())
        co_return IdentityError{QString::fromLatin1(kInternalError), QStringLiteral("malformed token reply")};
    if (replyUid != uid)
        co_return IdentityError{QString::fromLatin1(kUserMismatch), QStringLiteral("token of another user")};
    token_ = token;
    const QString refreshToken = json::readQString(reply.value(), "refresh_token").value_or(QString());
    // The service may replace the refresh token. The new one is stored before returning, so that a
    // restart does not resume with the old one; an unchanged token costs no write.
    if (!refreshToken.isEmpty() && refreshToken != user_->refreshToken) {
        user_->refreshToken = refreshToken;
        co_await persist();
    }
    co_return token.token;
}

QCoro::Task<> IdentityClient::signOut() {
    // Everything up to the store call runs before the first wait, so pending operations are
    // overtaken as soon as signOut is called.
    ++generation_;
    user_.reset();
    token_.reset();
    co_await persist();
}

QCoro::Task<Completion> IdentityClient::deleteCurrentUser() {
    if (!user_)
        co_return IdentityError{QString::fromLatin1(kNoCurrentUser), QStringLiteral("no signed-in user")};
    const auto guard = lifetime_.guard();
    const std::uint64_t generation = generation_;
    const auto token = co_await idToken(false);
    if (!guard || generation != generation_) co_return superseded();
    if (!token) co_return token.error();
    const auto reply = co_await rest_.postJson(accountsUrl("delete"), idTokenBody(token.value()));
    // Only the lifetime counts here: the account is already deleted at the service, so success is
    // reported even if a newer sign-in has taken over. The check below then leaves that newer user
    // untouched.
    if (!guard) co_return superseded();
    if (!reply) co_return reply.error();
    if (generation == generation_) {
        // Overtakes operations still running for the deleted user, such as a token refresh, which
        // could otherwise write it back.
        ++generation_;
        user_.reset();
        token_.reset();
        co_await persist();
    }
    co_return done();
}

IdentityClient::CachedToken IdentityClient::cachedToken(const json::Json& reply, const char* tokenKey,
                                                        const char* expiryKey) const {
    const TokenReply token = tokenFromReply(reply, tokenKey, expiryKey);
    // Seconds become milliseconds from the moment the reply is handled: 3600 gives now +
    // 3,600,000. A missing lifetime reads as 0, so the token counts as expired at the next idToken
    // call.
    return {token.token, clock_.nowMs() + token.lifetimeSeconds * 1000};
}

void IdentityClient::adopt(IdentityUser user, CachedToken token) {
    user_ = std::move(user);
    token_ = std::move(token);
}

// Not a coroutine: the text is built from user_ and handed to the store during the call itself,
// which keeps store operations in the order of the changes.
QCoro::Task<bool> IdentityClient::persist() {
    const QString key = QString::fromLatin1(kStoreKey);
    if (!user_) return store_.remove(key);
    return store_.write(key, QString::fromStdString(user_->toStoredText()));
}

QUrl IdentityClient::accountsUrl(const char* method) const {
    QUrl url = config_.accountsBase;
    url.setPath(url.path() + QStringLiteral("/accounts:") + QString::fromLatin1(method));
    return url;
}

QUrl IdentityClient::tokenUrl() const {
    QUrl url = config_.tokenBase;
    url.setPath(url.path() + QStringLiteral("/token"));
    return url;
}

// Static, so it can still be returned after the client has been destroyed.
IdentityError IdentityClient::superseded() {
    return {QString::fromLatin1(kOperationSuperseded),
            QStringLiteral("overtaken by a sign-out or a newer sign-in")};
}

}  // namespace identity
