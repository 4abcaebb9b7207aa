#pragma once

#include "features/auth/auth_page.h"

class QAbstractButton;

namespace entry {

/// The screen at "/" while the stored session is restored: the product's header, the last sign-in
/// error and the ways to log in and sign up (disabled while the sign-in state loads).
class LandingPage : public AuthPage {
public:
    explicit LandingPage(EntryContext context);

protected:
    void applyState(const state::AuthState& state) override;

private:
    QLabel* error_;
    QAbstractButton* logIn_;
    QAbstractButton* signUp_;
};

}  // namespace entry
