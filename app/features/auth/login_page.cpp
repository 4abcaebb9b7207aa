/*
 * Turns a typed or command-line e-mail and password into a sign-in request. Enter in the password
 * field, the button and the launch credentials all end in submit(), which checks both fields and
 * hands them to the account controller. The outcome does not come back through submit():
 * applyState() shows progress and failure from the sign-in state. A file-wide flag lets the launch
 * credentials be taken up once per run, however many log-in pages are built.
 */
#include "features/auth/login_page.h"

#include <QAbstractButton>
#include <QVBoxLayout>

#include "features/auth/entry_icons.h"
#include "features/auth/entry_terminal.h"
#include "features/auth/entry_texts.h"
#include "features/auth/form_rules.h"
#include "features/version/staging_notices.h"
#include "state/auth_controller.h"
#include "state/providers.h"
#include "ui/frame.h"
#include "ui/provider_container.h"
#include "ui/router.h"
#include "ui/ui_feedback.h"

namespace entry {

namespace {
// Shared by all log-in pages of the process, so a page built after a log-out does not sign in
// again with the launch arguments.
bool launchCredentialsTaken = false;
}  // namespace

bool LoginPage::launchCredentialsUsed() { return launchCredentialsTaken; }
void LoginPage::resetLaunchCredentialsForTesting() { launchCredentialsTaken = false; }

LoginPage::LoginPage(EntryContext context) : AuthPage(context, QStringLiteral("LoginPage")) {
    const l10n::Lang lang = context_.lang;
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new EntryTerminalHeader(lang, entry_texts::kLogIn.in(lang), entry_texts::kTagline.in(lang),
                                              entry_icons::shield, form));
    email_ = new EntryField(entry_icons::atSign, entry_texts::kEmail.in(lang), form);
    email_->setObjectName(QStringLiteral("login-email"));
    password_ = new EntryField(entry_icons::key, entry_texts::kPassword.in(lang), form);
    password_->setObjectName(QStringLiteral("login-password"));
    password_->setObscured(true);
    column->addWidget(email_);
    column->addWidget(password_);
    error_ = makeErrorBox({}, form);
    column->addWidget(error_);
    button_ = new EntryPrimaryButton(entry_texts::kLogIn.in(lang), entry_icons::logIn, form);
    button_->setObjectName(QStringLiteral("login-submit"));
    column->addWidget(button_);
    column->addWidget(new EntryLinkDivider(entry_texts::kAccountLink.in(lang), form));
    auto* signUp = makeTextButton(entry_texts::kNoAccount.in(lang), form);
    signUp->setObjectName(QStringLiteral("login-signup"));
    signUp_ = signUp;
    column->addWidget(signUp, 0, Qt::AlignHCenter);

    QObject::connect(email_->input(), &ui::TextField::submitted, this, [this] { password_->input()->setFocus(); });
    // applyState() disables the button during a sign-in but not this field, so Enter has to test
    // loading() itself to avoid a second request.
    QObject::connect(password_->input(), &ui::TextField::submitted, this, [this] {
        if (!loading()) submit();
    });
    QObject::connect(button_, &QAbstractButton::clicked, this, [this] {
        app::UiFeedback::trigger(app::UiFeedbackKind::confirm);
        submit();
    });
    QObject::connect(signUp, &QAbstractButton::clicked, this, [this] { context_.router().go(QStringLiteral("/signup")); });
    setForm(form, QPointF(0, 0.18));
    follow();

    const app::LaunchArgs& args = context_.container->read(app::launchArgsProvider);
    if (args.account && args.password && !launchCredentialsTaken) {
        // Set when the callback is queued, not when it runs, so another page built before that
        // frame does not queue the same credentials.
        launchCredentialsTaken = true;
        // The strings are copied into the callback and pass through the fields and submit(), so
        // they meet the same validation as typed input.
        ui::Frame::addPostFrameCallback([page = QPointer<LoginPage>(this), email = *args.account, password = *args.password] {
            if (!page) return;
            page->email_->setText(email);
            page->password_->setText(password);
            page->submit();
        });
    }
    ui::Frame::addPostFrameCallback([page = QPointer<LoginPage>(this)] {
        if (page) app::showStagingToast(EntryContext::navigator(), page->context_.lang);
    });
}

void LoginPage::applyState(const state::AuthState& state) {
    const bool busy = state.isLoading();
    button_->setEnabled(!busy);
    button_->setLoading(busy);
    signUp_->setEnabled(!busy);
    // Both conditions are needed because the error is dereferenced below.
    const bool failed = state.hasError() && state.error;
    error_->setVisible(failed);
    error_->setText(failed ? authErrorText(*state.error, context_.lang, true) : QString());
}

QCoro::Task<> LoginPage::submit() {
    // Both rules run before the early return, so one attempt marks both fields; an empty result
    // passed to setError() replaces the message of an earlier attempt.
    const std::optional<QString> emailError = entry_rules::emailError(email_->text(), context_.lang);
    const std::optional<QString> passwordError = entry_rules::passwordError(password_->text(), context_.lang);
    email_->setError(emailError);
    password_->setError(passwordError);
    if (emailError || passwordError) co_return;
    // The controller outlives the page; the page is not touched after the sign-in.
    const std::shared_ptr<state::AuthController> controller = auth();
    // Spaces around the e-mail are dropped, but the password goes out exactly as typed, since
    // spaces may belong to it.
    co_await controller->signInEmail(email_->text().trimmed(), password_->text());
}

}  // namespace entry
