#pragma once

#include <QCoro/QCoroTask>

#include "features/auth/auth_page.h"

namespace entry {

class EntryField;
class EntryPrimaryButton;

/// The screen at "/login": e-mail and password, validated on submit, signed in through the account
/// controller; the router leaves the page once signed in. With both "--account" and "--password" on
/// the command line, the first log-in page of the run fills them in and submits after its first frame.
class LoginPage : public AuthPage {
public:
    explicit LoginPage(EntryContext context);

    /// Validates the form and signs in; the confirmation cue plays only from the button.
    QCoro::Task<> submit();

    EntryField* emailField() const { return email_; }
    EntryField* passwordField() const { return password_; }

    /// Whether a log-in page of this run has taken up the launch credentials.
    static bool launchCredentialsUsed();
    /// A new run for tests: the launch credentials may be used again.
    static void resetLaunchCredentialsForTesting();

protected:
    void applyState(const state::AuthState& state) override;

private:
    EntryField* email_;
    EntryField* password_;
    QLabel* error_;
    EntryPrimaryButton* button_;
    QWidget* signUp_;
};

}  // namespace entry
