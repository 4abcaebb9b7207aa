#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "base/clock.h"
#include "nakama/session.h"
#include "ui/provider.h"

namespace core {
class FirebaseAuthService;
}
namespace nakama {
class NakamaClient;
}

namespace entry {

/// Why a deletion did not happen (or did not finish).
struct DeletionFailure {
    enum class Kind {
        /// The e-mail and password did not prove the account.
        invalidCredentials,
        /// The identity service wants a recent sign-in before it deletes its user.
        reauthRequired,
        /// The game server, the identity service's other refusals, the mail endpoint, the network.
        other,
    };
    Kind kind = Kind::other;
    QString text;
    /// The game-server account is gone although the identity user is not.
    bool gameAccountDeleted = false;
};

/// Deletes accounts on the game server and in the identity service, or asks the mail endpoint for a
/// deletion mail. Before anything is deleted it makes sure the identity user's sign-in is recent
/// (at most five minutes old), so that the identity service does not refuse after the game-server
/// account is already gone. When a deletion signed in as another identity user than the one signed in
/// before and then fails, the device is signed out entirely, so it never stays signed in as one user
/// in the identity service and another on the game server.
class AccountDeletionService {
public:
    struct Deps {
        core::FirebaseAuthService* firebase = nullptr;
        const base::Clock* clock = nullptr;
        /// Runs the mail request's deadline.
        base::Scheduler* scheduler = nullptr;
        /// Signs out of the game server and the identity service (the account controller's log-out).
        std::function<QCoro::Task<>()> signOutEverywhere;
        /// The cloud-functions host of the deletion mail endpoint.
        QUrl mailEndpoint;
        std::int64_t functionTimeoutMs = 10'000;
    };

    static constexpr std::int64_t kRecentSignInSec = 5 * 60;

    explicit AccountDeletionService(Deps deps);

    /// Signs in with the e-mail and password, then deletes that account from both services.
    QCoro::Task<std::optional<DeletionFailure>> deleteImmediately(nakama::NakamaClient& client, QString email,
                                                                   QString password);
    /// Deletes the signed-in account: the game server's "account_delete", then the identity user.
    QCoro::Task<std::optional<DeletionFailure>> deleteLoggedInAccount(nakama::NakamaClient& client,
                                                                       nakama::Session session);
    /// Asks the mail endpoint to send a deletion link to the e-mail address.
    QCoro::Task<std::optional<DeletionFailure>> requestDeletionEmail(QString email);

private:
    /// None when the identity user (if any) signed in recently enough to be deleted.
    QCoro::Task<std::optional<DeletionFailure>> ensureRecentSignIn();
    /// Signs out everywhere when the deletion had switched the device's identity user.
    QCoro::Task<> undoSwitch(bool switched);

    Deps deps_;
};

/// The run's deletion service, on the account controller's identity service and the deployment's
/// mail endpoint.
extern const ui::Provider<std::shared_ptr<AccountDeletionService>> accountDeletionServiceProvider;

}  // namespace entry
