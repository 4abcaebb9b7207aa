/*
 * Shows the account loader's state as one of four contents: a progress ring, an error, a
 * no-session text or the edit form. Each state passes through applyAccount() to showContent(),
 * which swaps the widget inside holder_. The form is built once, from the first account that
 * arrives, and then kept, so reloads do not disturb what the user typed. save() and
 * deleteAccount() are coroutines that may outlive the page: they hold shared copies of what they
 * need and test a lifetime guard before touching members again.
 */
#include "features/auth/profile_page.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "features/about/logout.h"
#include "features/auth/account_deletion_service.h"
#include "features/auth/entry_background.h"
#include "features/auth/entry_dialogs.h"
#include "features/auth/entry_icons.h"
#include "features/auth/entry_terminal.h"
#include "features/auth/entry_texts.h"
#include "features/auth/form_rules.h"
#include "features/auth/guest_gate.h"
#include "net/connectivity_provider.h"
#include "net/nakama_client_provider.h"
#include "shell/navigation.h"
#include "state/auth_controller.h"
#include "state/auth_providers.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/navigator.h"
#include "ui/progress_ring.h"
#include "ui/provider_container.h"
#include "ui/router.h"

namespace entry {

ProfilePage::ProfilePage(EntryContext context)
    : context_(context),
      auth_(context.container->read(state::authControllerProvider)),
      account_(context.container->read(state::accountProvider)) {
    setObjectName(QStringLiteral("ProfilePage"));
    const l10n::Lang lang = context_.lang;
    // Stands inside the backdrop as the fixed parent for the changing content; showContent()
    // replaces only what its layout holds.
    holder_ = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder_);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    EntryBackgroundOptions options;
    options.musicAsset = QStringLiteral("assets/background_music/edit_screen.ogg");
    options.imageAsset = QStringLiteral("assets/image/character_list.jpg");
    options.livePreview = false;
    options.compactAlignment = QPointF(0, 0.18);
    options.assetRoot = context_.container->read(assetRootProvider);
    options.connectivity = context_.container->read(app::connectivityProvider);
    background_ = new EntryBackground(lang, holder_, std::move(options), this);

    // The app bar over the backdrop: back, title, log-out.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("profile-app-bar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    auto* back = new ui::Button(QString(), ui::Button::Style::text, ui::Icons::arrowBack, bar);
    back->setObjectName(QStringLiteral("profile-back"));
    back->setColors(Qt::transparent, Qt::white);
    row->addWidget(back);
    row->addWidget(plainLabel(entry_texts::kProfile.in(lang), 20, Qt::white, bar, true), 1);
    auto* logOut = new ui::Button(QString(), ui::Button::Style::text, entry_icons::logOut, bar);
    logOut->setObjectName(QStringLiteral("profile-logout"));
    logOut->setToolTip(entry_texts::kLogOut.in(lang));
    logOut->setColors(Qt::transparent, Qt::white);
    row->addWidget(logOut);
    bar->setFixedHeight(56);
    QObject::connect(back, &QAbstractButton::clicked, this,
                     [this] { context_.router().go(QStringLiteral("/characters")); });
    QObject::connect(logOut, &QAbstractButton::clicked, this, [this] { confirmAndLogout(this); });

    // Subscribing comes after the backdrop and holder_ exist, because applyAccount() uses both.
    // The explicit call then fills the page from the present state without waiting for a change.
    subscription_ = account_->listen([this](const state::AccountState& s) { applyAccount(s); });
    applyAccount(account_->state().value());
}

// The page has no layout of its own, so backdrop and bar are placed by hand. Both are siblings and
// overlap; raise() keeps the bar on top and clickable.
void ProfilePage::resizeEvent(QResizeEvent*) {
    background_->setGeometry(rect());
    if (auto* bar = findChild<QWidget*>(QStringLiteral("profile-app-bar"))) {
        bar->setGeometry(0, 0, width(), 56);
        bar->raise();
    }
}

// Gives null for a negative or too large index, and for every index while the form is not built.
// With six fields, 0 to 5 are valid.
EntryField* ProfilePage::field(int index) const {
    return index >= 0 && index < int(fields_.size()) ? fields_[std::size_t(index)] : nullptr;
}

// Placeholders are made anew each time and deleted when replaced, but the form is only hidden,
// because form_, fields_ and the button members keep pointing into it. Going from ring to form to
// no-session text deletes the ring and hides the form; the next account shows the same form again.
void ProfilePage::showContent(QWidget* content) {
    if (content_ == content) return;
    auto* layout = holder_->layout();
    if (content_ && content_ != form_) {
        // deleteLater() acts only once control is back in the event loop, so the widget is taken
        // out of the layout at once to free its place.
        layout->removeWidget(content_);
        content_->deleteLater();
    } else if (content_) {
        content_->hide();
    }
    content_ = content;
    layout->addWidget(content);
    content->show();
    background_->relayout();
}

// Loading and Error replace the content only while there is no form. Once it exists, a reload such
// as the one save() triggers leaves it on screen, whether it is running or has failed.
void ProfilePage::applyAccount(const state::AccountState& state) {
    const l10n::Lang lang = context_.lang;
    if (state.kind == state::AccountState::Kind::Loading && !form_) {
        auto* loading = ui::centredProgressRing(36, QColor::fromRgba(kAccent), 120);
        loading->setObjectName(QStringLiteral("profile-loading"));
        showContent(loading);
        return;
    }
    if (state.kind == state::AccountState::Kind::Error && !form_) {
        auto* error = plainLabel(entry_texts::kFailedToLoad.in(lang) + state.error, 14, QColor::fromRgba(0xFFFF8A82), nullptr);
        error->setObjectName(QStringLiteral("profile-error"));
        error->setWordWrap(true);
        showContent(error);
        return;
    }
    if (state.kind == state::AccountState::Kind::Data && !state.account) {
        auto* none = plainLabel(entry_texts::kNoSession.in(lang), 14, Qt::white, nullptr);
        none->setObjectName(QStringLiteral("profile-no-session"));
        showContent(none);
        return;
    }
    // Reached without an account when a reload is running or has failed while the form is shown;
    // there is nothing new to display then.
    if (!state.account) return;
    // Only the first account fills the fields. Later ones update just the user id and the guest
    // card.
    if (!form_) form_ = buildForm(*state.account);
    userId_->setText(entry_texts::kUserId.in(lang) + state.account->userId);
    refreshGuestCard();
    showContent(form_);
}

QWidget* ProfilePage::buildForm(const nakama::Account& account) {
    const l10n::Lang lang = context_.lang;
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("profile-form"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    guestCard_ = new QWidget(form);
    guestCard_->setObjectName(QStringLiteral("profile-guest-card"));
    guestCard_->setAttribute(Qt::WA_StyledBackground);
    guestCard_->setStyleSheet(
        QStringLiteral("QWidget#profile-guest-card { background: rgba(255,203,98,0.14); border-radius: 12px; }"));
    auto* guestRow = new QHBoxLayout(guestCard_);
    auto* guestText = plainLabel(entry_texts::kSaveProgress.in(lang), 13, QColor::fromRgba(kAmber), guestCard_, true);
    guestText->setWordWrap(true);
    guestRow->addWidget(guestText, 1);
    auto* upgrade = new ui::Button(entry_texts::kSignUp.in(lang), ui::Button::Style::filled, 0, guestCard_);
    upgrade->setObjectName(QStringLiteral("profile-upgrade"));
    upgrade->setColors(QColor(255, 203, 98, 60), QColor::fromRgba(kAmber));
    guestRow->addWidget(upgrade);
    // The returned task is not awaited, so nothing here runs when the sheet closes.
    QObject::connect(upgrade, &QAbstractButton::clicked, this, [this] { AccountUpgradeSheet::show(this); });
    column->addWidget(guestCard_);
    userId_ = plainLabel({}, 11, QColor::fromRgba(kDimText), form);
    userId_->setObjectName(QStringLiteral("profile-user-id"));
    column->addWidget(userId_);
    // The order is a contract: save() reads fields_[0] to fields_[5] by position, and the object
    // names "profile-field-0" to "profile-field-5" follow it. A new or moved row needs the same
    // change in save().
    const std::pair<l10n::LocalizedText, QString> values[] = {
        {entry_texts::kUsername, account.username}, {entry_texts::kDisplayName, account.displayName}, {entry_texts::kAvatarUrl, account.avatarUrl},
        {entry_texts::kLanguage, account.langTag},  {entry_texts::kLocation, account.location},       {entry_texts::kTimezone, account.timezone},
    };
    int index = 0;
    for (const auto& [label, value] : values) {
        auto* field = new EntryField(0, label.in(lang), form);
        field->setObjectName(QStringLiteral("profile-field-%1").arg(index++));
        field->setText(value);
        fields_.push_back(field);
        column->addWidget(field);
    }
    result_ = plainLabel({}, 13, Qt::white, form);
    result_->setObjectName(QStringLiteral("profile-result"));
    result_->setWordWrap(true);
    // Hidden until there is a message, so the empty label takes no room in the column.
    result_->hide();
    column->addWidget(result_);
    auto* save = new EntryPrimaryButton(entry_texts::kSave.in(lang), entry_icons::check, form);
    save->setObjectName(QStringLiteral("profile-save"));
    // Stored as a plain button, but setBusy() casts it back without a check, so it must remain an
    // EntryPrimaryButton.
    saveButton_ = save;
    column->addWidget(save);
    auto* remove = makeTextButton(entry_texts::kDeleteAccount.in(lang), form);
    static_cast<ui::Button*>(remove)->setColors(Qt::transparent, QColor::fromRgba(0xFFFF6B73));
    remove->setObjectName(QStringLiteral("profile-delete"));
    deleteButton_ = remove;
    column->addWidget(remove, 0, Qt::AlignHCenter);
    // The local variable save hides the method of the same name, hence the explicit this->.
    QObject::connect(save, &QAbstractButton::clicked, this, [this] { this->save(); });
    QObject::connect(remove, &QAbstractButton::clicked, this, [this] { deleteAccount(); });
    return form;
}

// Asks the identity service anew at each call, so the card follows the present user rather than
// the one the form was built for.
void ProfilePage::refreshGuestCard() {
    if (guestCard_) guestCard_->setVisible(isGuestUser(auth_->firebase()));
}

// Needs the form, as both buttons are null before it; the callers make sure by returning early
// without form_. The flag also stops direct calls to save() and deleteAccount(), which disabled
// buttons would not.
void ProfilePage::setBusy(bool busy) {
    busy_ = busy;
    saveButton_->setEnabled(!busy);
    static_cast<EntryPrimaryButton*>(saveButton_)->setLoading(busy);
    deleteButton_->setEnabled(!busy);
}

// An empty text hides the label, which is how save() clears the previous result before a new
// attempt.
void ProfilePage::setResult(const QString& text, bool error) {
    result_->setText(text);
    result_->setVisible(!text.isEmpty());
    QPalette pal = result_->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgba(error ? 0xFFFF8A82 : 0xFF66BB6A));
    result_->setPalette(pal);
    result_->setProperty("error", error);
}

// The checks that can end the call early all come before setBusy(true), so none of them leaves the
// buttons disabled. Only the username is validated; the other fields may be empty.
QCoro::Task<> ProfilePage::save() {
    if (!form_ || busy_) co_return;
    const auto usernameError = entry_rules::atLeastTwoError(fields_[0]->text(), context_.lang);
    fields_[0]->setError(usernameError);
    if (usernameError) co_return;
    const auto session = auth_->session();
    if (!session) co_return;
    setBusy(true);
    setResult({}, false);
    // All six values are sent, changed or not, each without surrounding spaces.
    nakama::AccountUpdate update;
    update.username = fields_[0]->text().trimmed();
    update.displayName = fields_[1]->text().trimmed();
    update.avatarUrl = fields_[2]->text().trimmed();
    update.langTag = fields_[3]->text().trimmed();
    update.location = fields_[4]->text().trimmed();
    update.timezone = fields_[5]->text().trimmed();
    // Guard, client and loader are taken before the wait, as the page and its members may be gone
    // when the reply arrives.
    const base::LifetimeGuard guard = lifetime_.guard();
    const std::shared_ptr<nakama::NakamaClient> client = context_.container->read(app::nakamaClientProvider);
    const std::shared_ptr<state::AccountLoader> account = account_;
    const auto saved = co_await client->updateAccount(*session, std::move(update), nakama::withDeadline(10'000));
    // Runs before the guard test on purpose: it uses only the local copy, so the account is
    // reloaded after a successful save even if the page was closed meanwhile.
    if (saved) account->invalidate();
    if (!guard) co_return;
    if (saved)
        setResult(entry_texts::kSaved.in(context_.lang), false);
    else
        setResult(entry_texts::kFailedToSave.in(context_.lang) + saved.failure().text(), true);
    setBusy(false);
}

QCoro::Task<> ProfilePage::deleteAccount() {
    if (!form_ || busy_) co_return;
    // A QPointer, because the navigator can disappear during any of the waits below; it is tested
    // again before each notice.
    QPointer<ui::Navigator> navigator = EntryContext::navigator();
    if (!navigator) co_return;
    const l10n::Lang lang = context_.lang;
    const base::LifetimeGuard guard = lifetime_.guard();
    ui::RouteResult asked = showConfirmDialog(*navigator, QStringLiteral("deleteAccountDialog"), entry_texts::kDeleteAccount.in(lang),
                                              entry_texts::kDeleteQuestion.in(lang), entry_texts::kCancel.in(lang),
                                              entry_texts::kDeleteAccount.in(lang), true);
    const QVariant answer = co_await asked;
    // The guard is tested first, since the page can be destroyed while the dialog is open.
    if (!guard || !confirmed(answer)) co_return;
    // Read after the answer, so the deletion uses the session that is current when the user
    // confirms, not the one from when the dialog opened.
    const auto session = auth_->session();
    if (!session) co_return;
    setBusy(true);
    // These copies let the deletion and the log-out finish without the page. The container is a
    // plain pointer and is used again only after the last guard test.
    const std::shared_ptr<AccountDeletionService> service = context_.container->read(accountDeletionServiceProvider);
    const std::shared_ptr<nakama::NakamaClient> client = context_.container->read(app::nakamaClientProvider);
    const std::shared_ptr<state::AuthController> auth = auth_;
    ui::ProviderContainer* container = context_.container;
    const auto failure = co_await service->deleteLoggedInAccount(*client, *session);
    // Splits the outcomes. A failure other than reauthRequired with the game account still there
    // keeps the user signed in and frees the buttons for another try. With reauthRequired, or with
    // the game account already deleted, the code goes on to a notice and the log-out; without a
    // failure it goes straight to the log-out.
    if (failure && failure->kind != DeletionFailure::Kind::reauthRequired && !failure->gameAccountDeleted) {
        if (!guard) co_return;
        ui::SnackBar notice;
        notice.text = failure->text;
        notice.objectName = QStringLiteral("profileDeleteFailed");
        if (navigator) navigator->showSnackBar(notice);
        setBusy(false);
        co_return;
    }
    // A refused identity deletion after the game account went: say so, and sign out of the account
    // that no longer exists.
    if (failure && navigator) {
        // Uses only locals, so the notice appears even when the page has been closed.
        const bool reauth = failure->kind == DeletionFailure::Kind::reauthRequired;
        ui::SnackBar notice;
        notice.text = reauth ? entry_texts::kReauth.in(lang) : entry_texts::kPartlyDeleted.in(lang);
        notice.objectName = reauth ? QStringLiteral("profileReauthNotice") : QStringLiteral("profilePartlyDeleted");
        navigator->showSnackBar(notice);
    }
    co_await auth->logout();
    // The log-out happens either way, but only a page that still exists sends the router to "/",
    // so a user who has moved on is not pulled away.
    if (!guard) co_return;
    container->read(app::routerProvider)->go(QStringLiteral("/"));
}

}  // namespace entry
