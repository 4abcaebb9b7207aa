#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <memory>

#include "base/lifetime.h"
#include "base/subscription.h"
#include "features/auth/entry_context.h"
#include "state/account_loader.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QStackedLayout;

namespace state {
class AuthController;
}

namespace entry {

class EntryBackground;
class EntryField;

/// The screen at "/profile": the public fields of the game-server account to see and edit, the guest
/// card leading to the upgrade sheet, log-out and account deletion.
class ProfilePage : public QWidget {
public:
    explicit ProfilePage(EntryContext context);

    QCoro::Task<> save();
    QCoro::Task<> deleteAccount();

    /// The form's fields in order: username, display name, avatar URL, language, location, timezone
    /// (none until an account arrived).
    EntryField* field(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyAccount(const state::AccountState& state);
    QWidget* buildForm(const nakama::Account& account);
    void setBusy(bool busy);
    void setResult(const QString& text, bool error);
    void refreshGuestCard();
    void showContent(QWidget* content);

    EntryContext context_;
    std::shared_ptr<state::AuthController> auth_;
    std::shared_ptr<state::AccountLoader> account_;
    EntryBackground* background_;
    QWidget* holder_;
    QWidget* content_ = nullptr;
    QWidget* form_ = nullptr;
    QWidget* guestCard_ = nullptr;
    QLabel* userId_ = nullptr;
    QLabel* result_ = nullptr;
    QAbstractButton* saveButton_ = nullptr;
    QAbstractButton* deleteButton_ = nullptr;
    std::vector<EntryField*> fields_;
    bool busy_ = false;
    base::Subscription subscription_;
    base::Lifetime lifetime_;
};

}  // namespace entry
