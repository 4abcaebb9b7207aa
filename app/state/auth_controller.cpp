/*
 * Signs the player in through two services in turn: Firebase tells who the user is, and its ID
 * token is exchanged for a Nakama session that is stored and then published in state_. At start-up
 * restore() prefers the saved session, then a refresh of it, then a new authentication; the email
 * forms share runAuth(), and refresh() renews the session alone. Form operations and logout() open
 * a new generation, which expires the guards of whatever is still running; code that resumes from
 * a wait checks its guard before it touches state_.
 */
#include "state/auth_controller.h"

#include "base/log.h"

namespace state {

namespace {

void log(const QString& message) {
    base::logLine(QStringLiteral("AUTH"), message);
}

const QString kNoIdToken = QStringLiteral("Firebase ID Token 을 얻지 못했습니다.");

core::AuthError noIdTokenError() {
    return {QStringLiteral("Exception"), std::monostate{}, kNoIdToken,
            QStringLiteral("Exception: ") + kNoIdToken};
}

/// Stands for a result dropped because a newer generation began; never shown or stored.
core::AuthError supersededError() {
    return {QStringLiteral("Superseded"), std::monostate{}, QStringLiteral("superseded"),
            QStringLiteral("superseded")};
}

/// The session variables of custom authentication: the ID token the server checks.
QMap<QString, QString> idTokenVars(const QString& idToken) {
    QMap<QString, QString> vars;
    vars.insert(QStringLiteral("id_token"), idToken);
    return vars;
}

// kNames is indexed with the numeric value of Operation, so its order must follow that enum.
QString operationName(int operation) {
    static const char* const kNames[] = {"signInEmail", "signUpEmail", "upgradeToEmail"};
    return QStringLiteral("AuthController.") + QString::fromLatin1(kNames[operation]);
}

}  // namespace

core::AuthError toAuthError(const nakama::Failure& failure) {
    core::AuthError error;
    error.message = failure.message;
    if (failure.status) {
        const auto code = static_cast<std::int64_t>(*failure.status);
        error.typeName = QStringLiteral("GrpcError");
        error.code = code;
        // The code goes in first, then name and message together: the two-argument arg() fills
        // both in one pass, so a %1 inside the server's message stays text.
        error.text = QStringLiteral("gRPC Error (code: %1, codeName: %2, message: %3)")
                         .arg(code)
                         .arg(nakama::statusName(*failure.status), failure.message);
    } else {
        error.typeName = QStringLiteral("FormatException");
        error.text = failure.message;
    }
    return error;
}

AuthController::AuthController(nakama::NakamaClient& client, core::FirebaseAuthService& firebase,
                               storage::KeyValueStore& secureStore, const base::Clock& clock,
                               bool launchCredentialsGiven, AuthTimeouts timeouts)
    : client_(client),
      firebase_(firebase),
      tokens_(secureStore),
      clock_(clock),
      launchCredentialsGiven_(launchCredentialsGiven),
      timeouts_(timeouts),
      state_(AuthState::loading(std::nullopt)) {}

base::LifetimeGuard AuthController::newGeneration() {
    generation_.invalidate();
    return generation_.guard();
}

// Uses the current generation instead of opening one, so a sign-in or logout that begins during
// the restoration stops it.
QCoro::Task<> AuthController::build() {
    co_await restore(generation_.guard());
}

QCoro::Task<> AuthController::restore(base::LifetimeGuard guard) {
    if (launchCredentialsGiven_) {
        log(QStringLiteral("--account 지정 → 기존 세션 무시, 지정 계정으로 새 로그인"));
        co_await firebase_.initialized();  // so that the sign-out reaches the user the last run kept
        if (!guard) co_return;
        co_await firebase_.signOut();
        if (!guard) co_return;
        co_await tokens_.clear();
        if (!guard) co_return;
        state_.setValue(AuthState::data(std::nullopt));
        co_return;
    }
    const bool ready = co_await firebase_.initialized();
    if (!guard) co_return;
    // The stored tokens stay untouched here, so a later start with a working identity service can
    // still restore them.
    if (!ready) {
        state_.setValue(AuthState::failed(core::toAuthError(core::FirebaseAuthService::notInitialized()),
                                          QStringLiteral("AuthController.build"), std::nullopt));
        co_return;
    }
    const auto user = firebase_.currentUser();
    if (!user) {
        co_await tokens_.clear();
        if (!guard) co_return;
        log(QStringLiteral("Firebase 미로그인 → null (랜딩)"));
        state_.setValue(AuthState::data(std::nullopt));
        co_return;
    }
    const StoredTokens stored = co_await tokens_.read();
    if (!guard) co_return;
    // Unknown tokens are not absent ones: a new authentication here would sign in where a failed
    // restoration ends signed out.
    if (stored.failed) {
        log(QStringLiteral("세션 복원/재로그인 실패: secure storage read failed"));
        state_.setValue(AuthState::data(std::nullopt));
        co_return;
    }
    // Tokens count only when saved under the uid that Firebase reports now; a token without a
    // saved uid fails both branches and leads to a new authentication.
    if (stored.token && stored.firebaseUid == user->uid) {
        const auto session = nakama::Session::restore(*stored.token, stored.refreshToken.value_or(QString()));
        if (session) {
            // expireTime() is in seconds, the clock in milliseconds: 2,000 becomes 2,000,000,
            // which passes while nowMs() is at most 2,000,000 minus kRestoreMarginMs. After that
            // the session is refreshed first.
            if (session->expireTime() * 1000 >= clock_.nowMs() + kRestoreMarginMs) {
                log(QStringLiteral("Nakama 세션 복원(매핑 일치)"));
                state_.setValue(AuthState::data(session));
                co_return;
            }
            const auto refreshed =
                co_await client_.sessionRefresh(*session, {}, nakama::withDeadline(timeouts_.refreshMs));
            if (!guard) co_return;
            // A failed refresh is not an error yet: control leaves both blocks and goes on to
            // ensureNakamaSession() below.
            if (refreshed) {
                co_await tryPersist(refreshed.value(), user->uid, guard);
                if (!guard) co_return;
                state_.setValue(AuthState::data(refreshed.value()));
                co_return;
            }
        }
    } else if (stored.firebaseUid && *stored.firebaseUid != user->uid) {
        log(QStringLiteral("Firebase UID 변경 → 기존 Nakama 토큰 폐기"));
        // Removed before the new authentication, so that its failure cannot leave another user's
        // tokens in the store.
        co_await tokens_.clear();
        if (!guard) co_return;
    }
    const Outcome outcome = co_await ensureNakamaSession(*user);
    if (!guard) co_return;
    // A failure here ends signed out rather than in the failed state; the Firebase user stays
    // signed in, so the next start can try again.
    if (const auto* error = std::get_if<core::AuthError>(&outcome)) {
        log(QStringLiteral("세션 복원/재로그인 실패: ") + error->text);
        state_.setValue(AuthState::data(std::nullopt));
        co_return;
    }
    const auto& session = std::get<nakama::Session>(outcome);
    co_await tryPersist(session, user->uid, guard);
    if (!guard) co_return;
    state_.setValue(AuthState::data(session));
}

QCoro::Task<> AuthController::signInEmail(QString email, QString password) {
    return runAuth(Operation::SignIn, QString(), std::move(email), std::move(password));
}

QCoro::Task<> AuthController::signUpEmail(QString displayName, QString email, QString password) {
    return runAuth(Operation::SignUp, std::move(displayName), std::move(email), std::move(password));
}

QCoro::Task<> AuthController::upgradeToEmail(QString email, QString password) {
    return runAuth(Operation::Upgrade, QString(), std::move(email), std::move(password));
}

// Common path of the three forms. A failed identity, token or game-server step ends in fail(),
// while a failed token write or display name is only logged and the sign-in still succeeds.
QCoro::Task<> AuthController::runAuth(Operation operation, QString displayName, QString email,
                                      QString password) {
    const auto guard = newGeneration();
    const QString where = operationName(static_cast<int>(operation));
    state_.setValue(AuthState::loading(state_.value().session));

    const auto user = co_await firebaseStep(operation, std::move(email), std::move(password));
    if (!guard) co_return;
    if (const auto* error = std::get_if<core::AuthError>(&user))
        co_return fail(*error, where + QStringLiteral(" (identity)"));
    const auto& firebaseUser = std::get<identity::IdentityUser>(user);

    if (operation == Operation::Upgrade) {
        // Linking changes the Firebase user, so a token cached earlier may lack the email. Only
        // the error is looked at here; the game server gets its token through the idToken(false)
        // call in ensureNakamaSession().
        const auto fresh = co_await firebase_.idToken(true);
        if (!guard) co_return;
        if (!fresh)
            co_return fail(core::toAuthError(fresh.error()), where + QStringLiteral(" (fresh ID token)"));
    }

    const Outcome outcome = co_await ensureNakamaSession(firebaseUser);
    if (!guard) co_return;
    if (const auto* error = std::get_if<core::AuthError>(&outcome))
        co_return fail(*error, where + QStringLiteral(" (game-server authentication)"));
    const nakama::Session session = std::get<nakama::Session>(outcome);
    co_await tryPersist(session, firebaseUser.uid, guard);
    if (!guard) co_return;

    QString name = displayName.trimmed();
    // A name from the form wins; the Firebase name fills in only for an account the server has
    // just created, so a returning player's name is not overwritten. A displayName of "  Fox " is
    // sent as "Fox"; with an empty one and created() false nothing is sent.
    if (name.isEmpty() && session.created()) name = firebaseUser.displayName.trimmed();
    if (!name.isEmpty()) {
        co_await setDisplayName(session, name, guard);
        if (!guard) co_return;
    }
    state_.setValue(AuthState::data(session));
}

QCoro::Task<std::variant<identity::IdentityUser, core::AuthError>> AuthController::firebaseStep(
    Operation operation, QString email, QString password) {
    core::FirebaseAuthService& firebase = firebase_;  // outlives the controller
    auto step = operation == Operation::SignIn   ? firebase.signInWithEmail(email, password)
                : operation == Operation::SignUp ? firebase.signUpWithEmail(email, password)
                                                 : firebase.linkEmail(email, password);
    const auto result = co_await std::move(step);
    if (!result) co_return core::toAuthError(result.error());
    co_return result.value();
}

QCoro::Task<AuthController::Outcome> AuthController::ensureNakamaSession(identity::IdentityUser user) {
    // Both callers check their own guard just before calling, so this one belongs to the same
    // generation, and they drop the superseded error without reading it.
    const auto guard = generation_.guard();
    const auto token = co_await firebase_.idToken(false);
    if (!guard) co_return supersededError();
    if (!token) co_return core::toAuthError(token.error());
    if (token.value().isEmpty()) co_return noIdTokenError();
    // The Firebase uid serves as the custom id, and true lets the server create an account for a
    // uid it does not know; created() then reports that to runAuth().
    const auto session = co_await client_.authenticateCustom(user.uid, true, idTokenVars(token.value()),
                                                             nakama::withDeadline(timeouts_.authenticateMs));
    if (!session) co_return toAuthError(session.failure());
    co_return session.value();
}

QCoro::Task<> AuthController::setDisplayName(nakama::Session session, QString displayName,
                                             base::LifetimeGuard guard) {
    const auto written =
        co_await client_.updateAccount(session, displayName, nakama::withDeadline(timeouts_.displayNameMs));
    if (!guard) co_return;
    if (!written) {
        log(QStringLiteral("displayName 설정 실패(무시): ") + toAuthError(written.failure()).text);
        co_return;
    }
    if (onDisplayNameChanged_) onDisplayNameChanged_();
}

QCoro::Task<> AuthController::ensureFresh() {
    const auto session = state_.value().session;
    // Does nothing when signed out or while the expiry lies at least kFreshMarginMs ahead.
    if (!session || session->expireTime() * 1000 >= clock_.nowMs() + kFreshMarginMs) co_return;
    co_await refresh(*session, {}, QStringLiteral("런타임 세션 갱신 실패: "),
                     QStringLiteral("런타임 세션 갱신 성공(만료 임박)"));
}

QCoro::Task<bool> AuthController::refreshNow() {
    const auto session = state_.value().session;
    if (!session) co_return false;
    co_return co_await refresh(*session, nakama::withDeadline(timeouts_.refreshMs),
                               QStringLiteral("강제 세션 갱신 실패: "),
                               QStringLiteral("강제 세션 갱신 성공(데이터 호출 실패 복구)"));
}

// Joins the current generation, so a refresh never cancels a sign-in or logout but is dropped when
// one begins meanwhile. A failed refresh leaves both the state and the stored tokens as they were.
QCoro::Task<bool> AuthController::refresh(nakama::Session session, nakama::CallOptions options,
                                          QString failedLine, QString doneLine) {
    const auto guard = generation_.guard();
    const auto refreshed = co_await client_.sessionRefresh(session, {}, options);
    if (!guard) co_return false;
    if (!refreshed) {
        log(failedLine + toAuthError(refreshed.failure()).text);
        co_return false;
    }
    co_await tryPersist(refreshed.value(), std::nullopt, guard);
    if (!guard) co_return false;
    state_.setValue(AuthState::data(refreshed.value()));
    log(doneLine);
    co_return true;
}

QCoro::Task<> AuthController::logout() {
    // Opened first, so a refresh or sign-in still waiting cannot publish its session after the
    // sign-out.
    const auto guard = newGeneration();
    if (const auto session = state_.value().session) {
        // Push notifications have nothing to unregister; a failed server logout is ignored.
        co_await client_.sessionLogout(*session);
        if (!guard) co_return;
    }
    co_await tokens_.clear();
    if (!guard) co_return;
    co_await firebase_.signOut();
    if (!guard) co_return;
    state_.setValue(AuthState::data(std::nullopt));
}

QCoro::Task<> AuthController::tryPersist(nakama::Session session, std::optional<QString> firebaseUid,
                                         base::LifetimeGuard guard) {
    // refresh() passes no uid, so the current Firebase user supplies it; restore() accepts the
    // tokens at the next start only with a matching uid.
    if (!firebaseUid) {
        if (const auto user = firebase_.currentUser()) firebaseUid = user->uid;
    }
    const bool written = co_await tokens_.write(session.token(), session.refreshToken(), firebaseUid, guard);
    if (!guard) co_return;
    if (!written)
        log(QStringLiteral("토큰 저장 실패 — secure storage write failed"));
    else if (tokens_.keptForRunOnly())
        log(QStringLiteral("토큰 저장 — 키링 없음: 이번 실행 동안만 보관 (다음 실행 시 자동 로그인 안 됨)"));
    else
        log(QStringLiteral("토큰 저장 성공 (다음 실행 시 자동 로그인)"));
}

void AuthController::fail(core::AuthError error, QString stackTrace) {
    log(QStringLiteral("인증 실패 — ") + core::authErrorDiagnostics(error));
    log(QStringLiteral("stack:\n") + stackTrace);
    // Keeps the former session, so a failed attempt does not sign a player out. The state is
    // written without a guard check here, so callers must check theirs first.
    state_.setValue(AuthState::failed(std::move(error), std::move(stackTrace), state_.value().session));
}

}  // namespace state
