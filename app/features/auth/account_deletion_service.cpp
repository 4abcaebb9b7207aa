/*
 * Removes a player's account from the Nakama game server and from Firebase, or asks a mail
 * endpoint to send a deletion mail. deleteImmediately first signs in to both services and then
 * joins the path of deleteLoggedInAccount, which checks the age of the sign-in, deletes the game
 * account and deletes the Firebase user last. The operations return an empty optional on success
 * and a DeletionFailure otherwise, so a result that tests true means failure. The provider at the
 * end wires the service to the account controller and the deployment settings.
 */
#include "features/auth/account_deletion_service.h"

#include <QNetworkAccessManager>
#include <QStringDecoder>

#include "base/json.h"
#include "base/log.h"
#include "base/qt_scheduler.h"
#include "nakama/nakama_client.h"
#include "nakama/token_claims.h"
#include "net/bounded_fetch.h"
#include "net/nakama_client_provider.h"
#include "services/firebase_auth_service.h"
#include "state/auth_controller.h"
#include "state/auth_providers.h"
#include "ui/provider_container.h"

namespace entry {

namespace {

const QString kTag = QStringLiteral("account_deletion");

// gameAccountDeleted stays false unless the caller sets it; only failures that come after a
// successful "account_delete" pass true.
DeletionFailure failure(DeletionFailure::Kind kind, QString text, bool gameAccountDeleted = false) {
    return DeletionFailure{kind, std::move(text), gameAccountDeleted};
}

QString identityText(const identity::IdentityError& error) {
    return error.message.isEmpty() ? error.code : error.code + QStringLiteral(": ") + error.message;
}

}  // namespace

AccountDeletionService::AccountDeletionService(Deps deps) : deps_(std::move(deps)) {}

QCoro::Task<std::optional<DeletionFailure>> AccountDeletionService::deleteImmediately(nakama::NakamaClient& client,
                                                                                       QString email,
                                                                                       QString password) {
    core::FirebaseAuthService& firebase = *deps_.firebase;
    // Has to be read before the sign-in below, which changes the current user. With "A" signed in
    // before and "B" now, switched is true, as it is when nobody was signed in; the same uid gives
    // false, and a later failure then leaves the sign-in alone.
    const auto previous = firebase.currentUser();
    const auto signedIn = co_await firebase.signInWithEmail(email.trimmed(), password);
    // A failed sign-in returns without undoSwitch, since no new user has been taken on yet. Only
    // the error code goes to the log, while the caller also gets the message.
    if (!signedIn) {
        base::logLine(kTag, QStringLiteral("즉시삭제 Firebase 인증 실패: ") + signedIn.error().code);
        co_return failure(DeletionFailure::Kind::invalidCredentials, identityText(signedIn.error()));
    }
    // From here on the device's identity user is the one being deleted.
    const bool switched = !previous || previous->uid != signedIn.value().uid;
    const auto token = co_await firebase.idToken(false);
    // An empty token counts as a failure too. There is no error to quote in that case, so the
    // failure text is empty.
    if (!token || token.value().isEmpty()) {
        co_await undoSwitch(switched);
        co_return failure(DeletionFailure::Kind::invalidCredentials, token ? QString() : identityText(token.error()));
    }
    QMap<QString, QString> vars;
    vars.insert(QStringLiteral("id_token"), token.value());
    const auto session = co_await client.authenticateCustom(signedIn.value().uid, true, std::move(vars));
    if (!session) {
        co_await undoSwitch(switched);
        co_return failure(DeletionFailure::Kind::other, session.failure().text());
    }
    auto deleted = co_await deleteLoggedInAccount(client, session.value());
    // A value here is a failure. The switch is undone even if the game account is already gone,
    // and the failure is passed on unchanged so that gameAccountDeleted reaches the caller.
    if (deleted) {
        co_await undoSwitch(switched);
        co_return deleted;
    }
    base::logLine(kTag, QStringLiteral("즉시 삭제 완료"));
    co_return std::nullopt;
}

// Does not bring the previous user back: it signs out completely, and only if the user was
// switched and a sign-out function was supplied.
QCoro::Task<> AccountDeletionService::undoSwitch(bool switched) {
    if (!switched || !deps_.signOutEverywhere) co_return;
    QCoro::Task<> signingOut = deps_.signOutEverywhere();
    co_await std::move(signingOut);
}

QCoro::Task<std::optional<DeletionFailure>> AccountDeletionService::ensureRecentSignIn() {
    core::FirebaseAuthService& firebase = *deps_.firebase;
    // Without a Firebase user there is no Firebase deletion that could be refused, so the check
    // passes.
    if (!firebase.currentUser()) co_return std::nullopt;
    const auto token = co_await firebase.idToken(false);
    // Stays empty if the token cannot be fetched or decoded or has no auth_time, and an unknown
    // age is treated as too old.
    std::optional<std::int64_t> authTime;
    if (token) {
        if (const auto claims = nakama::decodeTokenClaims(token.value()))
            authTime = base::json::readInt(*claims, "auth_time");
    }
    // auth_time is in seconds, so the clock's milliseconds are divided first. A sign-in 300
    // seconds ago still passes; at 301 the caller gets reauthRequired.
    const std::int64_t nowSec = deps_.clock->nowMs() / 1000;
    if (authTime && nowSec - *authTime <= kRecentSignInSec) co_return std::nullopt;
    base::logLine(kTag, QStringLiteral("Firebase 재인증 필요"));
    co_return failure(DeletionFailure::Kind::reauthRequired, QStringLiteral("requires-recent-login"));
}

QCoro::Task<std::optional<DeletionFailure>> AccountDeletionService::deleteLoggedInAccount(nakama::NakamaClient& client,
                                                                                           nakama::Session session) {
    // Must run before the RPC: once "account_delete" has succeeded, asking for a new sign-in could
    // no longer prevent a half-finished deletion.
    if (auto stale = co_await ensureRecentSignIn()) co_return stale;
    const auto removed = co_await client.rpc(session, QStringLiteral("account_delete"), std::nullopt,
                                             nakama::withDeadline(deps_.functionTimeoutMs));
    if (!removed) co_return failure(DeletionFailure::Kind::other, removed.failure().text());
    base::logLine(kTag, QStringLiteral("Nakama 계정 삭제 완료"));
    core::FirebaseAuthService& firebase = *deps_.firebase;
    // For a player without a Firebase user, the deletion is complete once the game account is
    // gone.
    if (!firebase.currentUser()) co_return std::nullopt;
    const auto deleted = co_await firebase.deleteCurrentUser();
    if (!deleted) {
        // Firebase can still refuse despite the earlier check. The kind is the same as there, but
        // the flag is now true, which tells the caller that only the Firebase user remains.
        if (deleted.error().code == QLatin1String("requires-recent-login")) {
            base::logLine(kTag, QStringLiteral("Firebase 재인증 필요"));
            co_return failure(DeletionFailure::Kind::reauthRequired, identityText(deleted.error()), true);
        }
        co_return failure(DeletionFailure::Kind::other, identityText(deleted.error()), true);
    }
    base::logLine(kTag, QStringLiteral("Firebase 계정 삭제 완료"));
    co_return std::nullopt;
}

QCoro::Task<std::optional<DeletionFailure>> AccountDeletionService::requestDeletionEmail(QString email) {
    const QString trimmed = email.trimmed();
    // Works on a copy, so deps_ keeps the bare endpoint for the next request. The name is appended
    // to the existing path: "/api" becomes "/api/requestAccountDeletionEmail", so the configured
    // path should not end in a slash.
    QUrl url = deps_.mailEndpoint;
    url.setPath(url.path() + QStringLiteral("/requestAccountDeletionEmail"));
    core::FetchRequest request{url, core::FetchKind::functionReply,
                               QByteArray::fromStdString(base::json::dump(base::json::Json{{"email", trimmed.toStdString()}})),
                               "application/json; charset=utf-8"};
    QNetworkAccessManager network;  // closed with this request
    const core::FetchResult answer = co_await core::boundedFetch(network, *deps_.scheduler, std::move(request));
    if (!answer.error.isEmpty()) co_return failure(DeletionFailure::Kind::other, "deletion email failed: " + answer.error);
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The explicit QString matters: the decoder returns a lazy object and decodes only on
    // conversion, so with auto the hasError test below would run before any decoding.
    const QString text = decoder(answer.body);
    if (decoder.hasError())
        co_return failure(DeletionFailure::Kind::other, QStringLiteral("deletion email failed: invalid UTF-8 reply"));
    // Only 200 counts as success; even a 204 is reported as a failure, with the status and the
    // reply body in its text.
    if (answer.status != 200)
        co_return failure(DeletionFailure::Kind::other,
                          QStringLiteral("deletion email failed: %1 %2").arg(answer.status).arg(text));
    // The address is not logged.
    base::logLine(kTag, QStringLiteral("회신 안내 메일 발송 요청 완료"));
    co_return std::nullopt;
}

const ui::Provider<std::shared_ptr<AccountDeletionService>> accountDeletionServiceProvider([](ui::Ref& ref) {
    // Static because Deps stores plain pointers to the clock and scheduler, which must outlive
    // every service built here.
    static const base::SystemClock clock;
    static base::QtScheduler scheduler;
    const std::shared_ptr<state::AuthController> auth = ref.read(state::authControllerProvider);
    AccountDeletionService::Deps deps;
    deps.firebase = &auth->firebase();
    deps.clock = &clock;
    deps.scheduler = &scheduler;
    // The weak pointer keeps the service from prolonging the controller's life, and if the
    // controller is gone the sign-out does nothing. Once locked, controller holds it alive until
    // logout finishes. The coroutine reads weak from the stored lambda, so the service must exist
    // until the sign-out has started running.
    deps.signOutEverywhere = [weak = std::weak_ptr<state::AuthController>(auth)]() -> QCoro::Task<> {
        if (const auto controller = weak.lock()) co_await controller->logout();
    };
    deps.mailEndpoint = ref.read(app::deploymentSettingsProvider).accountDeletionEndpoint;
    return std::make_shared<AccountDeletionService>(std::move(deps));
});

}  // namespace entry
