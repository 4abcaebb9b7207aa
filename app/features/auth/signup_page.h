#pragma once

#include <QCoro/QCoroTask>

#include "features/auth/auth_page.h"

namespace entry {

class EntryField;
class EntryPrimaryButton;

/// The screen at "/signup": display name, e-mail and password, validated on submit and signed up
/// through the account controller; signing up means agreeing to the terms (a ticked box that stays
/// ticked), which open in the terms sheet. The router leaves the page once signed in.
class SignupPage : public AuthPage {
public:
    explicit SignupPage(EntryContext context);

    QCoro::Task<> submit();

    EntryField* nameField() const { return name_; }
    EntryField* emailField() const { return email_; }
    EntryField* passwordField() const { return password_; }

protected:
    void applyState(const state::AuthState& state) override;

private:
    EntryField* name_;
    EntryField* email_;
    EntryField* password_;
    QLabel* error_;
    EntryPrimaryButton* button_;
    QWidget* logIn_;
};

}  // namespace entry
