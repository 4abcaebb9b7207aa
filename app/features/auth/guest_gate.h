#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <memory>

#include "base/lifetime.h"
#include "l10n/localized_text.h"

namespace core {
class FirebaseAuthService;
struct AuthError;
}  // namespace core
namespace state {
class AuthController;
}
namespace ui {
class Navigator;
}

namespace entry {

class EntryField;

/// True when an identity user is signed in and is a guest (anonymous).
bool isGuestUser(const core::FirebaseAuthService& firebase);

/// The gate before what guests may not do (chat, direct messages, board writing): false for everybody
/// else; for a guest it shows "Create an account to chat", opens the account upgrade sheet (without
/// waiting) and returns true, and the caller stops.
bool blockIfGuest(QWidget* context);

/// The message for a failed upgrade: "already in use" for the identity service's in-use codes, else the
/// error's own text; "error" without an error.
QString upgradeErrorText(const core::AuthError* error, l10n::Lang lang);

/// The sheet through which a guest adds an e-mail and password to the same identity, so that the
/// account, its characters and its progress stay the same.
class AccountUpgradeSheet : public QWidget {
public:
    AccountUpgradeSheet(l10n::Lang lang, std::shared_ptr<state::AuthController> auth, QWidget* parent = nullptr);

    /// Opens the sheet over the root navigator of `context`; completes when it closes.
    static QCoro::Task<> show(QWidget* context);

    /// Validates and links; on success closes the sheet with the "linked" notice.
    QCoro::Task<> submit();

    EntryField* emailField() const { return email_; }
    EntryField* passwordField() const { return password_; }

private:
    void setBusy(bool busy);
    void setError(const QString& text);

    l10n::Lang lang_;
    std::shared_ptr<state::AuthController> auth_;
    EntryField* email_;
    EntryField* password_;
    QWidget* error_;
    QWidget* button_;
    bool busy_ = false;
    base::Lifetime lifetime_;
};

}  // namespace entry
