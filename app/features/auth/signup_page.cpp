/*
 * Builds the sign-up form, checks its three inputs and passes them to the account controller. The
 * constructor lays out the widgets and wires Enter to step from name to e-mail to password and
 * then to submit(). submit() shows input errors on the fields themselves and starts a sign-up only
 * when there are none. It does not look at how the sign-up ended: progress and failure reach the
 * page through applyState(), which sets the button, the log-in link and the error box from the
 * account state.
 */
#include "features/auth/signup_page.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "features/auth/entry_icons.h"
#include "features/auth/entry_terminal.h"
#include "features/auth/entry_texts.h"
#include "features/auth/form_rules.h"
#include "features/auth/terms_sheet.h"
#include "state/auth_controller.h"
#include "ui/navigator.h"
#include "ui/router.h"

namespace entry {

namespace {

/// The ticked box of the terms row: it looks enabled and ignores taps.
class TickedBox : public QCheckBox {
public:
    // The tick is kept by the two overrides below rather than by disabling the box, because a
    // disabled box would be painted greyed out.
    explicit TickedBox(QWidget* parent) : QCheckBox(parent) {
        setChecked(true);
        setObjectName(QStringLiteral("signup-terms-box"));
        setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 20px; height: 20px; }"
                                     "QCheckBox::indicator:checked { background: #FFCB62; border-radius: 4px; }"));
    }

protected:
    // Qt calls this after the checked state is set from code, so even setChecked(false) ends up
    // ticked again. The nested call does not recurse, since QCheckBox blocks this hook while
    // setCheckState() runs.
    void checkStateSet() override { setCheckState(Qt::Checked); }
    // A click or the space key asks for the next state here; doing nothing leaves the tick in
    // place.
    void nextCheckState() override {}
};

}  // namespace

SignupPage::SignupPage(EntryContext context) : AuthPage(context, QStringLiteral("SignupPage")) {
    const l10n::Lang lang = context_.lang;
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new EntryTerminalHeader(lang, entry_texts::kSignUp.in(lang), entry_texts::kTagline.in(lang),
                                              entry_icons::personAdd, form));
    name_ = new EntryField(entry_icons::badge, entry_texts::kDisplayName.in(lang), form);
    name_->setObjectName(QStringLiteral("signup-name"));
    email_ = new EntryField(entry_icons::atSign, entry_texts::kEmail.in(lang), form);
    email_->setObjectName(QStringLiteral("signup-email"));
    password_ = new EntryField(entry_icons::key, entry_texts::kPasswordNew.in(lang), form);
    password_->setObjectName(QStringLiteral("signup-password"));
    password_->setObscured(true);
    column->addWidget(name_);
    column->addWidget(email_);
    column->addWidget(password_);
    // Starts without text; applyState() fills, shows and hides it.
    error_ = makeErrorBox({}, form);
    column->addWidget(error_);
    auto* terms = new QHBoxLayout;
    terms->addWidget(new TickedBox(form));
    auto* agree = plainLabel(entry_texts::kAgree.in(lang), 12, QColor::fromRgba(kAmber), form, true);
    agree->setWordWrap(true);
    terms->addWidget(agree, 1);
    column->addLayout(terms);
    button_ = new EntryPrimaryButton(entry_texts::kSignUp.in(lang), entry_icons::personAdd, form);
    button_->setObjectName(QStringLiteral("signup-submit"));
    column->addWidget(button_);
    auto* logIn = makeTextButton(entry_texts::kHaveAccount.in(lang), form);
    logIn->setObjectName(QStringLiteral("signup-login"));
    // Kept as a plain QWidget because applyState() only needs to enable and disable it.
    logIn_ = logIn;
    column->addWidget(logIn, 0, Qt::AlignHCenter);
    auto* documents = new QHBoxLayout;
    documents->addStretch(1);
    auto* termsButton = makeTextButton(entry_texts::kTerms.in(lang), form);
    termsButton->setObjectName(QStringLiteral("signup-terms"));
    auto* privacyButton = makeTextButton(entry_texts::kPrivacy.in(lang), form);
    privacyButton->setObjectName(QStringLiteral("signup-privacy"));
    documents->addWidget(termsButton);
    documents->addWidget(plainLabel(QStringLiteral("·"), 14, QColor(255, 255, 255, 120), form));
    documents->addWidget(privacyButton);
    documents->addStretch(1);
    column->addLayout(documents);

    QObject::connect(name_->input(), &ui::TextField::submitted, this, [this] { email_->input()->setFocus(); });
    QObject::connect(email_->input(), &ui::TextField::submitted, this, [this] { password_->input()->setFocus(); });
    // Enter does not pass through the button, so disabling the button while loading cannot stop
    // it. The check here keeps a second Enter from starting another sign-up.
    QObject::connect(password_->input(), &ui::TextField::submitted, this, [this] {
        if (!loading()) submit();
    });
    QObject::connect(button_, &QAbstractButton::clicked, this, [this] { submit(); });
    QObject::connect(logIn, &QAbstractButton::clicked, this, [this] { context_.router().go(QStringLiteral("/login")); });
    // The navigator is looked up at each tap, and without one the tap does nothing. The returned
    // task is dropped on purpose: the sheet runs on its own and nothing here waits for it to
    // close.
    const auto openDocument = [this](bool isTerms) {
        if (ui::Navigator* navigator = EntryContext::navigator()) TermsSheet::show(*navigator, context_.lang, isTerms);
    };
    QObject::connect(termsButton, &QAbstractButton::clicked, this, [openDocument] { openDocument(true); });
    QObject::connect(privacyButton, &QAbstractButton::clicked, this, [openDocument] { openDocument(false); });
    setForm(form, QPointF(0, 0.18));
    // Must stay after the widgets are made: applyState() uses button_, logIn_ and error_ without a
    // null check, and these pointers have no initial value in the class.
    follow();
}

// Sets every affected widget from the given state alone, so it can be called repeatedly and in any
// order of states.
void SignupPage::applyState(const state::AuthState& state) {
    const bool busy = state.isLoading();
    button_->setEnabled(!busy);
    button_->setLoading(busy);
    logIn_->setEnabled(!busy);
    // Both tests are needed because the error is dereferenced below. With no failure the text is
    // emptied as well, so an old message cannot come back with the box.
    const bool failed = state.hasError() && state.error;
    error_->setVisible(failed);
    error_->setText(failed ? authErrorText(*state.error, context_.lang, true) : QString());
}

QCoro::Task<> SignupPage::submit() {
    const l10n::Lang lang = context_.lang;
    // All three checks run before any return, so a form with a bad name and a bad e-mail shows
    // both errors at once instead of one per try.
    const auto nameError = entry_rules::atLeastTwoError(name_->text(), lang);
    const auto emailError = entry_rules::emailError(email_->text(), lang);
    const auto passwordError = entry_rules::passwordError(password_->text(), lang);
    // Results without an error are passed on too, so that each field reflects this try and not the
    // last one.
    name_->setError(nameError);
    email_->setError(emailError);
    password_->setError(passwordError);
    if (nameError || emailError || passwordError) co_return;
    // The controller outlives the page; the page is not touched after the sign-up.
    const std::shared_ptr<state::AuthController> controller = auth();
    // Name and e-mail lose their outer spaces (" Ann " is sent as "Ann"), while the password goes
    // out exactly as typed, because a space may be part of it.
    co_await controller->signUpEmail(name_->text().trimmed(), email_->text().trimmed(), password_->text());
}

}  // namespace entry
