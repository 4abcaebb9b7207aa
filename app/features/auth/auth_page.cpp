/*
 * Builds the shell that the account pages share and ties it to the account controller. A derived
 * page hands its controls to setForm(), which puts them on an EntryBackground, and then calls
 * follow(), which passes the current state and later changes to applyState(). The delete-account
 * button is made in the constructor, because setForm() passes it on to the backdrop.
 */
#include "features/auth/auth_page.h"

#include "core/auth_error_message.h"
#include "features/auth/entry_background.h"
#include "features/auth/entry_terminal.h"
#include "features/auth/entry_texts.h"
#include "net/connectivity_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/display_locale.h"
#include "state/auth_controller.h"
#include "state/auth_providers.h"
#include "ui/provider_container.h"
#include "ui/router.h"

namespace entry {

QString authErrorText(const core::AuthError& error, l10n::Lang lang, bool diagnostics) {
    auto lookup = l10n::lookupAppLocalizations(l10n::Locale(l10n::langCode(lang)));
    // A language without a string set falls back to English, so the dereference below has an
    // object to work on.
    if (!lookup.set) lookup.set = std::make_unique<l10n::AppLocalizationsEn>();
    return core::authErrorMessage(error, *lookup.set, diagnostics);
}

AuthPage::AuthPage(EntryContext context, const QString& screenName)
    : context_(context), auth_(context.container->read(state::authControllerProvider)) {
    setObjectName(screenName);
    deleteAccount_ = new EntryDeleteAccountButton(entry_texts::kDeleteAccount.in(context_.lang));
    QObject::connect(deleteAccount_, &QAbstractButton::clicked, this,
                     [this] { context_.router().push(QStringLiteral("/delete-account")); });
}

void AuthPage::setForm(QWidget* form, QPointF compactAlignment) {
    EntryBackgroundOptions options;
    options.musicAsset = QStringLiteral("assets/background_music/entrance_screen.ogg");
    options.livePreview = true;
    options.compactAlignment = compactAlignment;
    options.wideAlignment = QPointF(1, 0);
    options.wideMaxWidth = 460;
    // The button has no parent until here; EntryBackground becomes its parent and places it in the
    // corner.
    options.bottomRightAction = deleteAccount_;
    options.assetRoot = context_.container->read(assetRootProvider);
    options.connectivity = context_.container->read(app::connectivityProvider);
    background_ = new EntryBackground(context_.lang, form, std::move(options), this);
}

void AuthPage::follow() {
    subscription_ = auth_->listen([this](const state::AuthState& s) {
        deleteAccount_->setEnabled(!s.isLoading());
        applyState(s);
    });
    // Applies the state at hand directly, so the page need not wait for a first change.
    deleteAccount_->setEnabled(!loading());
    applyState(auth_->state().value());
}

bool AuthPage::loading() const { return auth_->state().value().isLoading(); }

void AuthPage::resizeEvent(QResizeEvent*) {
    // A resize may come before setForm() has made the backdrop.
    if (background_) background_->setGeometry(rect());
}

}  // namespace entry
