#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "base/lifetime.h"
#include "base/subscription.h"
#include "features/auth/entry_context.h"
#include "state/auth_state.h"

class QLabel;

namespace state {
class AuthController;
}

namespace entry {

class EntryBackground;
class EntryDeleteAccountButton;

/// The user-facing text of a failed sign-in, sign-up or upgrade in the display language.
QString authErrorText(const core::AuthError& error, l10n::Lang lang, bool diagnostics);

/// What the landing, log-in and sign-up pages share: they follow the account controller's state (the
/// loading flag disables their controls, an error shows in their error box) and carry the
/// delete-account button in the bottom-right corner.
class AuthPage : public QWidget {
public:
    AuthPage(EntryContext context, const QString& screenName);

    const std::shared_ptr<state::AuthController>& auth() const { return auth_; }
    EntryBackground* background() const { return background_; }

protected:
    /// Places the form over the entry backdrop with the entrance music and the live preview.
    void setForm(QWidget* form, QPointF compactAlignment);
    /// Called with the account controller's state at once and at every change.
    virtual void applyState(const state::AuthState& state) = 0;
    /// Starts following the account controller (call once the form exists).
    void follow();
    bool loading() const;
    void resizeEvent(QResizeEvent* event) override;

    EntryContext context_;
    EntryDeleteAccountButton* deleteAccount_ = nullptr;
    base::Lifetime lifetime_;

private:
    std::shared_ptr<state::AuthController> auth_;
    EntryBackground* background_ = nullptr;
    base::Subscription subscription_;
};

}  // namespace entry
