/*
 * Builds the start screen's column of header, error line and two text buttons, then lets the
 * sign-in state drive it. The constructor makes the widgets, hands them over with setForm() and
 * calls follow(); applyState() only switches and fills what already exists. The buttons do no
 * sign-in themselves: they send the router to "/login" or "/signup".
 */
#include "features/auth/landing_page.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "features/auth/entry_icons.h"
#include "features/auth/entry_terminal.h"
#include "features/auth/entry_texts.h"
#include "features/version/staging_notices.h"
#include "ui/frame.h"
#include "ui/router.h"

namespace entry {

LandingPage::LandingPage(EntryContext context) : AuthPage(context, QStringLiteral("LandingPage")) {
    const l10n::Lang lang = context_.lang;
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(new EntryTerminalHeader(lang, entry_texts::kProduct.in(lang), entry_texts::kTagline.in(lang),
                                              entry_icons::globe, form));
    error_ = plainLabel({}, 13, QColor::fromRgba(0xFFFF8A82), form);
    error_->setObjectName(QStringLiteral("landing-error"));
    error_->setAlignment(Qt::AlignCenter);
    error_->setWordWrap(true);
    column->addWidget(error_);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    logIn_ = makeTextButton(entry_texts::kLogIn.in(lang), form);
    logIn_->setObjectName(QStringLiteral("landing-login"));
    signUp_ = makeTextButton(entry_texts::kSignUp.in(lang), form);
    signUp_->setObjectName(QStringLiteral("landing-signup"));
    row->addWidget(logIn_);
    row->addWidget(plainLabel(QStringLiteral("·"), 14, QColor(255, 255, 255, 120), form));
    row->addWidget(signUp_);
    row->addStretch(1);
    column->addLayout(row);
    QObject::connect(logIn_, &QAbstractButton::clicked, this, [this] { context_.router().go(QStringLiteral("/login")); });
    QObject::connect(signUp_, &QAbstractButton::clicked, this,
                     [this] { context_.router().go(QStringLiteral("/signup")); });
    setForm(form, QPointF(0, 0.42));
    // applyState() uses the label and both buttons without a null check, and these members have no
    // default value, so all three must be set before this call.
    follow();
    // The page may be gone before the callback runs; the QPointer is then null and no toast is
    // shown.
    ui::Frame::addPostFrameCallback([page = QPointer<LandingPage>(this)] {
        if (page) app::showStagingToast(EntryContext::navigator(), page->context_.lang);
    });
}

void LandingPage::applyState(const state::AuthState& state) {
    const bool busy = state.isLoading();
    logIn_->setEnabled(!busy);
    signUp_->setEnabled(!busy);
    // The error is dereferenced below, so both tests must hold; otherwise the label is hidden and
    // emptied.
    const bool failed = state.hasError() && state.error;
    error_->setVisible(failed);
    error_->setText(failed ? authErrorText(*state.error, context_.lang, false) : QString());
}

}  // namespace entry
