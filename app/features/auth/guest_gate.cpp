/*
 * Stops guests from using a feature that needs an account and offers them the upgrade on the spot.
 * blockIfGuest() checks the user, shows a notice and opens the sheet; the sheet checks its two
 * fields, hands them to the shared AuthController and reads the outcome back from the controller's
 * state. Success closes the sheet and leaves a snack bar, while failure keeps it open with a
 * message and a usable button.
 */
#include "features/auth/guest_gate.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "features/auth/entry_icons.h"
#include "features/auth/entry_terminal.h"
#include "features/auth/entry_texts.h"
#include "features/auth/form_rules.h"
#include "services/firebase_auth_service.h"
#include "shell/navigation.h"
#include "shell/virnak_app.h"
#include "state/auth_controller.h"
#include "state/auth_providers.h"
#include "ui/button.h"
#include "ui/navigator.h"
#include "ui/provider_container.h"

namespace entry {

bool isGuestUser(const core::FirebaseAuthService& firebase) { return firebase.isAnonymous(); }

// True tells the caller to drop the action. Without an app root above `context` there is no user
// to ask about, and the result is false.
bool blockIfGuest(QWidget* context) {
    app::VirnakApp* root = app::VirnakApp::of(context);
    ui::Navigator* navigator = app::rootNavigatorKey.currentState();
    if (root == nullptr) return false;
    const auto auth = root->container().read(state::authControllerProvider);
    if (!isGuestUser(auth->firebase())) return false;
    // A missing navigator only costs the notice: the guest is still blocked, and show() then
    // returns without opening a sheet.
    if (navigator) {
        ui::SnackBar notice;
        notice.text = entry_texts::kCreateToChat.in(root->lang());
        notice.objectName = QStringLiteral("guestGateNotice");
        navigator->showSnackBar(notice);
    }
    // The task is not awaited, so the caller gets its answer at once while the sheet stays open.
    AccountUpgradeSheet::show(context);
    return true;
}

QString upgradeErrorText(const core::AuthError* error, l10n::Lang lang) {
    if (error == nullptr) return QStringLiteral("error");
    // The code is a variant, and only its string form can match. Any other form, or an unlisted
    // string, falls through to the error's own text.
    if (const auto* code = std::get_if<QString>(&error->code)) {
        if (*code == QLatin1String("email-already-in-use") || *code == QLatin1String("credential-already-in-use") ||
            *code == QLatin1String("provider-already-linked"))
            return entry_texts::kAlreadyInUse.in(lang);
    }
    return error->text;
}

AccountUpgradeSheet::AccountUpgradeSheet(l10n::Lang lang, std::shared_ptr<state::AuthController> auth, QWidget* parent)
    : QWidget(parent), lang_(lang), auth_(std::move(auth)) {
    setObjectName(QStringLiteral("accountUpgradeSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(plainLabel(entry_texts::kSaveProgress.in(lang), 16, Qt::white, this, true));
    email_ = new EntryField(entry_icons::atSign, entry_texts::kEmail.in(lang), this);
    email_->setObjectName(QStringLiteral("upgrade-email"));
    password_ = new EntryField(entry_icons::key, entry_texts::kPassword.in(lang), this);
    password_->setObjectName(QStringLiteral("upgrade-password"));
    password_->setObscured(true);
    column->addWidget(email_);
    column->addWidget(password_);
    auto* error = plainLabel({}, 13, QColor::fromRgba(0xFFFF8A82), this);
    error->setObjectName(QStringLiteral("upgrade-error"));
    error->setWordWrap(true);
    error->hide();
    error_ = error;
    column->addWidget(error);
    auto* button = new EntryPrimaryButton(entry_texts::kAddEmailPassword.in(lang), entry_icons::personAdd, this);
    button->setObjectName(QStringLiteral("upgrade-submit"));
    button_ = button;
    column->addWidget(button);
    QObject::connect(button, &QAbstractButton::clicked, this, [this] { submit(); });
}

void AccountUpgradeSheet::setBusy(bool busy) {
    busy_ = busy;
    // The cast is unchecked and relies on the constructor having stored an EntryPrimaryButton
    // here; setError() relies on a QLabel in the same way.
    auto* button = static_cast<EntryPrimaryButton*>(button_);
    button->setEnabled(!busy);
    button->setLoading(busy);
}

void AccountUpgradeSheet::setError(const QString& text) {
    auto* label = static_cast<QLabel*>(error_);
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

QCoro::Task<> AccountUpgradeSheet::submit() {
    if (busy_) co_return;
    // Both rules run before either result is acted on, so two bad fields show their messages
    // together, and a field that now passes loses its old one.
    const auto emailError = entry_rules::emailError(email_->text(), lang_);
    const auto passwordError = entry_rules::passwordError(password_->text(), lang_);
    email_->setError(emailError);
    password_->setError(passwordError);
    if (emailError || passwordError) co_return;
    setBusy(true);
    setError({});
    // The sheet can be destroyed while the upgrade is pending. The guard detects that before any
    // member is touched again, and the local shared_ptr keeps the controller alive for the wait.
    const base::LifetimeGuard guard = lifetime_.guard();
    const std::shared_ptr<state::AuthController> auth = auth_;
    co_await auth->upgradeToEmail(email_->text().trimmed(), password_->text());
    if (!guard) co_return;
    const state::AuthState& state = auth->state().value();
    if (state.hasError()) {
        setError(upgradeErrorText(state.error ? &*state.error : nullptr, lang_));
        setBusy(false);
        co_return;
    }
    setBusy(false);
    // Copied before pop(), because closing the route may take the sheet and its members with it;
    // from there on only locals are used.
    const l10n::Lang lang = lang_;
    if (ui::Navigator* navigator = ui::Navigator::of(this)) {
        navigator->pop();
        ui::SnackBar notice;
        notice.text = entry_texts::kLinked.in(lang);
        notice.objectName = QStringLiteral("upgradeLinkedNotice");
        navigator->showSnackBar(notice);
    }
}

QCoro::Task<> AccountUpgradeSheet::show(QWidget* context) {
    app::VirnakApp* root = app::VirnakApp::of(context);
    QPointer<ui::Navigator> navigator = app::rootNavigatorKey.currentState();
    if (root == nullptr || navigator == nullptr) co_return;
    const std::shared_ptr<state::AuthController> auth = root->container().read(state::authControllerProvider);
    auto* sheet = new AccountUpgradeSheet(root->lang(), auth);
    ui::setRouteSurface(sheet, QColor::fromRgba(0xFF1A1A1E), 16);
    ui::RouteResult closed = navigator->showModalBottomSheet(sheet, QStringLiteral("accountUpgradeSheet"), 0.95);
    // Finishes when the route closes, so a caller that awaits show() resumes after the sheet is
    // gone from view.
    co_await closed;
}

}  // namespace entry
