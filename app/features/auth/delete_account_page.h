#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

#include "base/lifetime.h"
#include "features/auth/entry_context.h"

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace entry {

class EntryBackground;
class EntryField;
class EntryPrimaryButton;

/// How the player deletes the account on the deletion page.
enum class DeleteMode { knowPassword, forgotPassword };

/// The screen at "/delete-account", reachable in every sign-in state: at once with the e-mail and
/// password, or by a confirmation mail when the password is forgotten; ends in a success view whose
/// "Done" leads to "/".
class DeleteAccountPage : public QWidget {
public:
    explicit DeleteAccountPage(EntryContext context);

    void chooseMode(DeleteMode mode);
    QCoro::Task<> submit();

    EntryField* emailField() const { return email_; }
    EntryField* passwordField() const { return password_; }
    bool done() const { return done_; }
    bool busy() const { return busy_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void showSuccess();

    EntryContext context_;
    EntryBackground* background_;
    QWidget* form_;
    QAbstractButton* know_;
    QAbstractButton* forgot_;
    QWidget* modeArea_;
    QLabel* explanation_;
    EntryField* email_;
    EntryField* password_;
    QLabel* error_;
    EntryPrimaryButton* submit_;
    QAbstractButton* cancel_;
    std::optional<DeleteMode> mode_;
    bool busy_ = false;
    bool done_ = false;
    bool wrongCredentials_ = false;
    bool requestFailed_ = false;
    /// The game account was deleted and the identity user was not.
    bool partlyDeleted_ = false;
    DeleteMode doneMode_ = DeleteMode::forgotPassword;
    QString doneEmail_;
    base::Lifetime lifetime_;
};

}  // namespace entry
