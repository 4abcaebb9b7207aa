/*
 * Builds the app's router: the route table, the page factories and the redirect rule that depends
 * on the sign-in state. The router is created once its provider is read, and a listener on the
 * sign-in state raises a counter that the router is given as its refresh source. Pages look up the
 * root shell when they are built, not when the table is made, so the table can exist before the
 * shell does.
 */
#include "router.h"

#include "features/auth/delete_account_page.h"
#include "features/auth/landing_page.h"
#include "features/auth/login_page.h"
#include "features/auth/profile_page.h"
#include "features/auth/signup_page.h"
#include "features/character/character_form_page.h"
#include "features/character/character_list_page.h"
#include "shell/virnak_app.h"
#include "state/providers.h"
#include "ui/placeholder_page.h"
#include "ui/provider_container.h"

namespace app {

namespace {

const QString kSplash = QStringLiteral("/");
const QString kLogin = QStringLiteral("/login");
const QString kSignup = QStringLiteral("/signup");
const QString kDeleteAccount = QStringLiteral("/delete-account");
const QString kCharacters = QStringLiteral("/characters");

// The closure keeps only the pointer, so name must outlive the route table; string literals do.
std::function<QWidget*(const ui::RouteMatch&)> screen(const char* name) {
    return [name](const ui::RouteMatch& m) { return buildScreen(QString::fromLatin1(name), m); };
}

/// A page built with the run's container and display language; the placeholder while no root shell exists.
template <typename Page>
std::function<QWidget*(const ui::RouteMatch&)> entryScreen(const char* name) {
    // Looked up on each build, so a route first shown as a placeholder can give the real page on a
    // later build. The page gets the container by address and does not own it.
    return [name](const ui::RouteMatch& m) -> QWidget* {
        VirnakApp* root = VirnakApp::of(rootNavigatorKey.currentState());
        if (root == nullptr) return new PlaceholderPage(QString::fromLatin1(name), m.location);
        return new Page(entry::EntryContext{&root->container(), root->lang()});
    };
}

/// The character form: creation without an id, editing with the route's id.
std::function<QWidget*(const ui::RouteMatch&)> characterForm(bool edit) {
    return [edit](const ui::RouteMatch& m) -> QWidget* {
        VirnakApp* root = VirnakApp::of(rootNavigatorKey.currentState());
        if (root == nullptr) return new PlaceholderPage(QStringLiteral("CharacterFormPage"), m.location);
        return new character::CharacterFormPage(entry::EntryContext{&root->container(), root->lang()},
                                                edit ? std::optional<QString>(m.param(QStringLiteral("id"))) : std::nullopt);
    };
}

/// The refresh counter, its listener on the sign-in state and the router, owned together.
struct RouterParts {
    // Declared first so that it is destroyed last: the router holds its address and the sign-in
    // listener writes to it.
    base::ValueNotifier<int> refresh{0};
    base::Subscription signInListener;
    std::unique_ptr<ui::Router> router;
};

}  // namespace

// Returns the location to go to instead, or none to stay. Signed out, "/characters" gives "/", and
// "/" in turn gives "/login"; signed in, all three entry locations give "/characters".
std::optional<QString> guardRedirect(const SignInState& state, const QString& location) {
    // While the state is still loading nobody is moved, so a signed-in user isn't sent to the
    // login page too early.
    if (state.loading()) return std::nullopt;
    const bool signedIn = state.signedIn();
    const bool entry = location == kSplash || location == kLogin || location == kSignup;
    if (!signedIn && location == kSplash) return kLogin;
    // Open to both signed-in and signed-out users. It has to come before the next check, which
    // would send a signed-out user away because this location is not an entry page.
    if (location == kDeleteAccount) return std::nullopt;
    if (!signedIn && !entry) return kSplash;
    if (signedIn && entry) return kCharacters;
    return std::nullopt;
}

std::vector<ui::RouteSpec> appRoutes() {
    const auto fade = ui::PageTransition::entryFade();
    const auto standard = ui::PageTransition::standard();
    return {
        {kSplash, fade, entryScreen<entry::LandingPage>("LandingPage")},
        {kLogin, fade, entryScreen<entry::LoginPage>("LoginPage")},
        {kSignup, fade, entryScreen<entry::SignupPage>("SignupPage")},
        {kDeleteAccount, fade, entryScreen<entry::DeleteAccountPage>("DeleteAccountPage")},
        {kCharacters, standard, entryScreen<character::CharacterListPage>("CharacterListPage")},
        {QStringLiteral("/characters/new"), standard, characterForm(false)},
        {QStringLiteral("/characters/:id/edit"), standard, characterForm(true)},
        {QStringLiteral("/play/:id"), standard, screen("GamePage")},
        {QStringLiteral("/profile"), standard, entryScreen<entry::ProfilePage>("ProfilePage")},
        {QStringLiteral("/test"), standard, screen("TestLabPage")},
        {QStringLiteral("/test/:scenario/:characterId"), standard,
         [](const ui::RouteMatch& m) { return buildScreen(scenarioScreen(m.param("scenario")), m); }},
    };
}

const ui::Provider<std::shared_ptr<ui::Router>> routerProvider([](ui::Ref& ref) {
    auto parts = std::make_shared<RouterParts>();
    std::shared_ptr<SignInNotifier> signIn = ref.read(signInStateProvider);
    RouterParts* raw = parts.get();
    // Adding one gives the notifier a new value on each sign-in change. The callback captures a
    // raw pointer because a shared one would let it keep alive the object that holds its own
    // subscription.
    parts->signInListener = signIn->listen([raw](const SignInState&) { raw->refresh.setValue(raw->refresh.value() + 1); });
    auto redirect = [signIn](const QString& location) { return guardRedirect(signIn->value(), location); };
    parts->router = std::make_unique<ui::Router>(rootNavigatorKey, appRoutes(), redirect, &parts->refresh, kSplash);
    // The returned pointer addresses the router but shares ownership of the whole RouterParts, so
    // the counter and the subscription last as long as anyone holds the router.
    return std::shared_ptr<ui::Router>(parts, parts->router.get());
});

}  // namespace app
