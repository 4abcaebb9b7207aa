/*
 * Runs the deletion form: the player picks a mode, submit() checks the input and awaits the
 * deletion service, and the outcome leads to showSuccess() or back to the form with an error. The
 * handlers change a few members (mode_, busy_ and the three failure flags) and then call
 * refresh(), which derives the form's look from them, so a new state needs its widget changes
 * there. submit() is a coroutine that can outlive the page, so after its awaits it uses local
 * copies until the lifetime guard confirms that the page still exists.
 */
#include "features/auth/delete_account_page.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/log.h"
#include "features/auth/account_deletion_service.h"
#include "features/auth/entry_background.h"
#include "features/auth/entry_icons.h"
#include "features/auth/entry_terminal.h"
#include "features/auth/entry_texts.h"
#include "net/connectivity_provider.h"
#include "features/auth/form_rules.h"
#include "net/nakama_client_provider.h"
#include "state/auth_controller.h"
#include "state/auth_providers.h"
#include "ui/fonts.h"
#include "ui/navigator.h"
#include "ui/provider_container.h"
#include "ui/router.h"
#include "ui/ui_feedback.h"

namespace entry {

namespace {

QRadioButton* modeChoice(const QString& label, const QString& name, QWidget* parent) {
    auto* choice = new QRadioButton(label, parent);
    choice->setObjectName(name);
    choice->setStyleSheet(QStringLiteral(
        "QRadioButton { color: #F4F8FB; font-size: 14px; padding: 6px; }"
        "QRadioButton::indicator { width: 14px; height: 14px; border-radius: 8px; border: 1px solid #58D9F6; }"
        "QRadioButton::indicator:checked { background: #58D9F6; }"));
    return choice;
}

}  // namespace

DeleteAccountPage::DeleteAccountPage(EntryContext context) : context_(context) {
    setObjectName(QStringLiteral("DeleteAccountPage"));
    const l10n::Lang lang = context_.lang;
    form_ = new QWidget;
    auto* column = new QVBoxLayout(form_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new EntryTerminalHeader(lang, entry_texts::kDeleteAccount.in(lang),
                                              entry_texts::kKnowPassword.in(lang), entry_icons::manageAccounts, form_));
    know_ = modeChoice(entry_texts::kIKnow.in(lang), QStringLiteral("delete-mode-know"), form_);
    forgot_ = modeChoice(entry_texts::kIDontKnow.in(lang), QStringLiteral("delete-mode-forgot"), form_);
    column->addWidget(know_);
    column->addWidget(forgot_);
    modeArea_ = new QWidget(form_);
    auto* modeColumn = new QVBoxLayout(modeArea_);
    modeColumn->setContentsMargins(0, 0, 0, 0);
    modeColumn->setSpacing(12);
    explanation_ = plainLabel({}, 12, QColor::fromRgba(kText), modeArea_);
    explanation_->setObjectName(QStringLiteral("delete-explanation"));
    explanation_->setWordWrap(true);
    modeColumn->addWidget(explanation_);
    email_ = new EntryField(entry_icons::atSign, entry_texts::kEmail.in(lang), modeArea_);
    email_->setObjectName(QStringLiteral("delete-email"));
    email_->setHint(entry_texts::kEmailHint.in(lang));
    password_ = new EntryField(entry_icons::key, entry_texts::kPassword.in(lang), modeArea_);
    password_->setObjectName(QStringLiteral("delete-password"));
    password_->setObscured(true);
    modeColumn->addWidget(email_);
    modeColumn->addWidget(password_);
    error_ = makeErrorBox({}, modeArea_);
    modeColumn->addWidget(error_);
    submit_ = new EntryPrimaryButton({}, entry_icons::deleteBin, modeArea_);
    submit_->setObjectName(QStringLiteral("delete-submit"));
    submit_->setGradient(QColor::fromRgba(0xFFE5484D), QColor::fromRgba(0xFFB3261E), Qt::white);
    modeColumn->addWidget(submit_);
    column->addWidget(modeArea_);
    cancel_ = makeTextButton(entry_texts::kCancel.in(lang), form_, entry_icons::arrowBack);
    cancel_->setObjectName(QStringLiteral("delete-cancel"));
    column->addWidget(cancel_, 0, Qt::AlignHCenter);

    // clicked comes from the player's action and not from setChecked(), so refresh() can set the
    // radio buttons without calling chooseMode() again.
    QObject::connect(know_, &QAbstractButton::clicked, this, [this] { chooseMode(DeleteMode::knowPassword); });
    QObject::connect(forgot_, &QAbstractButton::clicked, this, [this] { chooseMode(DeleteMode::forgotPassword); });
    QObject::connect(submit_, &QAbstractButton::clicked, this, [this] {
        app::UiFeedback::trigger(app::UiFeedbackKind::confirm);
        submit();
    });
    QObject::connect(cancel_, &QAbstractButton::clicked, this, [this] {
        ui::Router& router = context_.router();
        ui::Navigator* navigator = EntryContext::navigator();
        // With a page beneath, as after the push from an account page, Cancel returns to it. With
        // a depth of 1 or no navigator there is nothing to pop, so it goes to the start route.
        if (navigator && navigator->depth() > 1)
            router.pop();
        else
            router.go(QStringLiteral("/"));
    });

    EntryBackgroundOptions options;
    options.musicAsset = QStringLiteral("assets/background_music/entrance_screen.ogg");
    options.livePreview = true;
    options.compactAlignment = QPointF(0, 0.18);
    options.assetRoot = context_.container->read(assetRootProvider);
    options.connectivity = context_.container->read(app::connectivityProvider);
    background_ = new EntryBackground(lang, form_, std::move(options), this);
    // Has to come after the backdrop is made, because refresh() ends with a call on background_.
    refresh();
}

void DeleteAccountPage::resizeEvent(QResizeEvent*) { background_->setGeometry(rect()); }

void DeleteAccountPage::chooseMode(DeleteMode mode) {
    if (busy_) {
        // The click may already have moved the radio mark, so refresh() puts it back on the mode
        // that the running request uses.
        refresh();
        return;
    }
    // Changing the mode also drops the failure shown for the previous attempt; the typed e-mail
    // stays, as both modes use the same field.
    mode_ = mode;
    wrongCredentials_ = false;
    requestFailed_ = false;
    partlyDeleted_ = false;
    refresh();
}

void DeleteAccountPage::refresh() {
    const l10n::Lang lang = context_.lang;
    // A checked radio button in an exclusive group ignores setChecked(false); setChecked(true) on
    // the other one is what clears it. Before a choice is made both calls pass false and neither
    // is marked.
    static_cast<QRadioButton*>(know_)->setChecked(mode_ == DeleteMode::knowPassword);
    static_cast<QRadioButton*>(forgot_)->setChecked(mode_ == DeleteMode::forgotPassword);
    know_->setEnabled(!busy_);
    forgot_->setEnabled(!busy_);
    modeArea_->setVisible(mode_.has_value());
    // An empty mode_ equals neither value, so the texts below take the forgotten-password wording,
    // which stays unseen while modeArea_ is hidden.
    const bool know = mode_ == DeleteMode::knowPassword;
    explanation_->setText(know ? entry_texts::kKnowExplain.in(lang) : entry_texts::kForgotExplain.in(lang));
    explanation_->setStyleSheet(know ? QStringLiteral("background: rgba(255,107,98,0.12); border-radius: 10px; padding: 10px 12px;")
                                     : QStringLiteral("background: rgba(88,140,246,0.14); border-radius: 10px; padding: 10px 12px;"));
    password_->setVisible(know);
    const bool failed = wrongCredentials_ || requestFailed_ || partlyDeleted_;
    error_->setVisible(failed);
    error_->setText(wrongCredentials_ ? entry_texts::kWrongCredentials.in(lang)
                    : partlyDeleted_  ? entry_texts::kPartlyDeleted.in(lang)
                                      : entry_texts::kRequestFailed.in(lang));
    submit_->setText(know ? entry_texts::kDeleteNow.in(lang) : entry_texts::kRequestDeletion.in(lang));
    submit_->setEnabled(!busy_);
    submit_->setLoading(busy_);
    cancel_->setEnabled(!busy_);
    email_->input()->setEnabled(!busy_);
    password_->input()->setEnabled(!busy_);
    // Rows and wrapped text may have changed the form's height, so the backdrop is asked to lay
    // out again.
    background_->relayout();
}

QCoro::Task<> DeleteAccountPage::submit() {
    // busy_ is set below before the first co_await, so a second call during a request ends here.
    if (busy_ || !mode_) co_return;
    const l10n::Lang lang = context_.lang;
    const DeleteMode mode = *mode_;
    const auto emailError = entry_rules::emailError(email_->text(), lang);
    const auto passwordError =
        mode == DeleteMode::knowPassword ? entry_rules::passwordError(password_->text(), lang) : std::nullopt;
    // Both results are set before the return, so two wrong fields are reported at once. In the
    // forgotten-password mode the password's result is empty, so the hidden field cannot block the
    // request.
    email_->setError(emailError);
    password_->setError(passwordError);
    if (emailError || passwordError) co_return;
    // The e-mail loses surrounding spaces, while the password is passed on just as typed, since
    // spaces can belong to it. Both are copied because the fields may be gone when the coroutine
    // resumes.
    const QString email = email_->text().trimmed();
    const QString password = password_->text();
    busy_ = true;
    wrongCredentials_ = false;
    requestFailed_ = false;
    partlyDeleted_ = false;
    refresh();
    // Taken while the page still exists; after the awaits it can be tested without touching a
    // member.
    const base::LifetimeGuard guard = lifetime_.guard();
    // What the work needs is held here, so that it can finish after the page went.
    const std::shared_ptr<AccountDeletionService> service = context_.container->read(accountDeletionServiceProvider);
    const std::shared_ptr<nakama::NakamaClient> client = context_.container->read(app::nakamaClientProvider);
    const std::shared_ptr<state::AuthController> auth = context_.container->read(state::authControllerProvider);
    std::optional<DeletionFailure> failure;
    if (mode == DeleteMode::knowPassword) {
        failure = co_await service->deleteImmediately(*client, email, password);
        // Once the game account is gone no stored session of it may survive, whatever failed after.
        if (!failure || failure->gameAccountDeleted) co_await auth->logout();
    } else {
        failure = co_await service->requestDeletionEmail(email);
    }
    // From here on members are used again, so the page has to exist. The logout comes before this
    // test, so leaving the page early does not skip it.
    if (!guard) co_return;
    busy_ = false;
    if (!failure) {
        done_ = true;
        doneMode_ = mode;
        doneEmail_ = email;
        showSuccess();
        co_return;
    }
    // Tested first, so wrong credentials win over the other two outcomes and are not logged. The
    // rest are sorted by gameAccountDeleted: if it is true the page reports a partial deletion,
    // otherwise the general failure.
    if (failure->kind == DeletionFailure::Kind::invalidCredentials) {
        wrongCredentials_ = true;
    } else if (failure->gameAccountDeleted) {
        base::logLine(QStringLiteral("account_deletion"), QStringLiteral("제출 실패: ") + failure->text);
        partlyDeleted_ = true;
    } else {
        base::logLine(QStringLiteral("account_deletion"), QStringLiteral("제출 실패: ") + failure->text);
        requestFailed_ = true;
    }
    refresh();
}

// Swaps the form for a result view inside the same panel, so the backdrop stays in place. Icon and
// wording follow doneMode_: account deleted, or request received with the submitted address.
// refresh() works on the old form's widgets, so submit() returns after this without calling it.
void DeleteAccountPage::showSuccess() {
    const l10n::Lang lang = context_.lang;
    auto* success = new QWidget;
    success->setObjectName(QStringLiteral("delete-success"));
    auto* column = new QVBoxLayout(success);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    const bool know = doneMode_ == DeleteMode::knowPassword;
    auto* icon = plainLabel(QString(QChar(know ? entry_icons::checkCircle : entry_icons::mailChecked)), 56,
                            QColor::fromRgba(0xFF62E8AE), success);
    icon->setFont(ui::Fonts::icons(56));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* heading = plainLabel(know ? entry_texts::kAccountDeleted.in(lang) : entry_texts::kRequestReceived.in(lang), 22,
                               Qt::white, success, true);
    heading->setObjectName(QStringLiteral("delete-success-heading"));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    auto* text = plainLabel(know ? entry_texts::kDeletedText.in(lang) : entry_texts::requestReceivedText(lang, doneEmail_),
                            14, QColor::fromRgba(kText), success);
    text->setObjectName(QStringLiteral("delete-success-text"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto* doneButton = new EntryPrimaryButton(entry_texts::kDone.in(lang), entry_icons::check, success);
    doneButton->setObjectName(QStringLiteral("delete-done"));
    column->addWidget(doneButton);
    QObject::connect(doneButton, &QAbstractButton::clicked, this, [this] {
        app::UiFeedback::trigger(app::UiFeedbackKind::confirm);
        context_.router().go(QStringLiteral("/"));
    });
    form_->hide();
    QLayout* frameLayout = background_->panel()->layout();
    // replaceWidget() hands the old layout item to the caller, who has to delete it; the form
    // widget itself survives that.
    delete frameLayout->replaceWidget(form_, success);
    // Deferred to the event loop, in case the awaited work finished without suspending and the
    // submit button's clicked signal is still on the stack.
    form_->deleteLater();
    form_ = success;
    background_->relayout();
}

}  // namespace entry
