/*
 * Checks which page the shell shows for a location and a sign-in state. The guard and the path
 * matcher are called directly with tables of inputs. The tests over ShellTest build the whole
 * widget tree with start(), then change signIn or call the router and read the top page's name,
 * often with the router's location. start() has to come first in them, because root and signIn are
 * null before it. The redirect-loop test at the end needs no shell and builds its own navigator
 * and router.
 */
#include "shell_fixture.h"

namespace {

using app::SignInState;
using shell_test::ShellTest;

const SignInState kLoading{SignInState::Phase::loading, std::nullopt};
const SignInState kOut = SignInState::signedOut();
const SignInState kIn = SignInState::signedInAs(QStringLiteral("user-1"));
// The two error states differ only in the user id they keep, and the guard goes by that id: with
// it, /login leads to /characters; without it, /profile leads to / as for a signed-out user.
const SignInState kErrorKeepingSession{SignInState::Phase::error, QStringLiteral("user-1")};
const SignInState kErrorWithout{SignInState::Phase::error, std::nullopt};

struct GuardCase {
    const char* name;
    SignInState state;
    const char* location;
    const char* redirect;  // nullptr: stays
};

class Guard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(Guard, redirectsByTheSignInState) {
    const GuardCase& c = GetParam();
    const auto redirect = app::guardRedirect(c.state, QString::fromLatin1(c.location));
    // The message on the nullopt check is evaluated only when that check fails, and then redirect
    // holds a value to print.
    if (c.redirect)
        EXPECT_EQ(redirect, QString::fromLatin1(c.redirect));
    else
        EXPECT_EQ(redirect, std::nullopt) << redirect->toStdString();
}

// Each row is one step of the guard, not the final page: signed out, /play/3 gives /, and only a
// second call with / gives /login. The lambda turns name into the test's suffix, so names must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, Guard,
                         ::testing::Values(GuardCase{"loadingStaysAnywhere", kLoading, "/play/3", nullptr},
                                           GuardCase{"loadingStaysOnSplash", kLoading, "/", nullptr},
                                           GuardCase{"outSplashToLogin", kOut, "/", "/login"},
                                           GuardCase{"outLoginStays", kOut, "/login", nullptr},
                                           GuardCase{"outSignupStays", kOut, "/signup", nullptr},
                                           GuardCase{"outGameToSplash", kOut, "/play/3", "/"},
                                           GuardCase{"outCharactersToSplash", kOut, "/characters", "/"},
                                           GuardCase{"outDeleteAccountStays", kOut, "/delete-account", nullptr},
                                           GuardCase{"inDeleteAccountStays", kIn, "/delete-account", nullptr},
                                           GuardCase{"inSplashToCharacters", kIn, "/", "/characters"},
                                           GuardCase{"inLoginToCharacters", kIn, "/login", "/characters"},
                                           GuardCase{"inSignupToCharacters", kIn, "/signup", "/characters"},
                                           GuardCase{"inGameStays", kIn, "/play/3", nullptr},
                                           GuardCase{"errorKeepingSessionCountsAsIn", kErrorKeepingSession, "/login",
                                                     "/characters"},
                                           GuardCase{"errorWithoutSessionCountsAsOut", kErrorWithout, "/profile", "/"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RouterMatch, takesParametersFromThePathAndIgnoresTheQuery) {
    const auto m = ui::Router::match(QStringLiteral("/test/:scenario/:characterId"), QStringLiteral("/test/boss-test/c9?x=1"));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->param("scenario"), "boss-test");
    EXPECT_EQ(m->param("characterId"), "c9");
    // A pattern matches only a path with the same number of segments: /play has one too few for
    // /play/:id, and /play/1/2 has one too many.
    EXPECT_FALSE(ui::Router::match(QStringLiteral("/play/:id"), QStringLiteral("/play")).has_value());
    EXPECT_FALSE(ui::Router::match(QStringLiteral("/play/:id"), QStringLiteral("/play/1/2")).has_value());
}

TEST_F(ShellTest, startsOnTheSplashWhileTheSessionLoadsAndMovesWhenItEnds) {
    start(kLoading);
    EXPECT_EQ(screen(), "LandingPage");
    // No pump() follows the change, so the router must have moved to the new page by the time
    // setValue() returns.
    signIn->setValue(kOut);
    EXPECT_EQ(screen(), "LoginPage");
    EXPECT_EQ(router().location(), "/login");
    signIn->setValue(kIn);
    EXPECT_EQ(screen(), "CharacterListPage");
    // The splash, sign-in and list pages replaced one another; a redirect that pushed would leave
    // a greater depth and a way back to the sign-in page.
    EXPECT_EQ(navigator().depth(), 1);
}

TEST_F(ShellTest, signedOutAPlayLocationEndsOnSignIn) {
    start(kOut);
    // Takes two redirects within one go(): /play/42 to /, then / to /login.
    router().go(QStringLiteral("/play/42"));
    EXPECT_EQ(router().location(), "/login");
    EXPECT_EQ(screen(), "LoginPage");
}

TEST_F(ShellTest, signedInTheSignUpLocationEndsOnTheCharacterList) {
    start(kIn);
    EXPECT_EQ(screen(), "CharacterListPage");
    router().go(QStringLiteral("/signup"));
    EXPECT_EQ(screen(), "CharacterListPage");
}

TEST_F(ShellTest, accountDeletionStaysReachableAcrossSignOut) {
    start(kIn);
    router().go(QStringLiteral("/delete-account"));
    EXPECT_EQ(screen(), "DeleteAccountPage");
    // The guard gives no redirect for /delete-account in either state, so the change of state
    // leaves the page in place.
    signIn->setValue(kOut);
    EXPECT_EQ(screen(), "DeleteAccountPage");
}

TEST_F(ShellTest, signingOutFromAnywhereLeadsToSignIn) {
    start(kIn);
    router().go(QStringLiteral("/profile"));
    EXPECT_EQ(screen(), "ProfilePage");
    // The guard runs again on the current location: /profile leads to /, and / leads to /login.
    signIn->setValue(kOut);
    EXPECT_EQ(screen(), "LoginPage");
}

TEST_F(ShellTest, whileASignInLoadsNavigationIsNotRedirectedUntilTheNextChange) {
    start(kOut);
    signIn->setValue(kLoading);
    // The guard leaves every location alone while loading, so the list opens although no user is
    // signed in. The error without a user then has the guard judge /characters again, which ends
    // on /login.
    router().go(QStringLiteral("/characters"));
    EXPECT_EQ(screen(), "CharacterListPage");
    signIn->setValue(kErrorWithout);
    EXPECT_EQ(screen(), "LoginPage");
}

TEST_F(ShellTest, aSessionRefreshForTheSameUserKeepsThePage) {
    start(kIn);
    router().go(QStringLiteral("/play/7"));
    // The widget itself is compared, not its screen name, since a rebuilt game page would carry
    // the same name and hide the loss of the running one.
    QWidget* page = navigator().top()->content();
    signIn->setValue(SignInState{SignInState::Phase::loading, QStringLiteral("user-1")});
    signIn->setValue(kIn);
    EXPECT_EQ(navigator().top()->content(), page);
}

struct GuardedLocationCase {
    SignInState state;
    const char* location;
    const char* screen;
};

// ShellTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GuardedLocations : public ShellTest, public ::testing::WithParamInterface<GuardedLocationCase> {};

// The guard sees the location a route matches, whatever query or trailing slash it carries.
TEST_P(GuardedLocations, areGuardedAsThePagesTheyShow) {
    start(GetParam().state);
    router().go(QString::fromLatin1(GetParam().location));
    EXPECT_EQ(screen(), GetParam().screen);
}

// In //?x=1 the query and the extra slash drop out, which leaves the splash location, and a
// signed-in user goes on to the list. /play/7/ is guarded as /play/7 and reaches the sign-in page
// by way of the splash.
INSTANTIATE_TEST_SUITE_P(Table, GuardedLocations,
                         ::testing::Values(GuardedLocationCase{kIn, "/login?from=mail", "CharacterListPage"},
                                           GuardedLocationCase{kIn, "/signup/", "CharacterListPage"},
                                           GuardedLocationCase{kIn, "//?x=1", "CharacterListPage"},
                                           GuardedLocationCase{kOut, "/play/7/", "LoginPage"},
                                           GuardedLocationCase{kOut, "/characters?x=1", "LoginPage"},
                                           GuardedLocationCase{kOut, "/delete-account/", "DeleteAccountPage"},
                                           GuardedLocationCase{kIn, "/delete-account?from=mail", "DeleteAccountPage"}));

struct LocationCase {
    const char* location;
    const char* screen;
};

class Locations : public ShellTest, public ::testing::WithParamInterface<LocationCase> {};

TEST_P(Locations, showTheirScreens) {
    start(kIn);
    router().go(QString::fromLatin1(GetParam().location));
    EXPECT_EQ(screen(), GetParam().screen);
    // The location must come back exactly as given, which shows that a fallback page is chosen
    // without a redirect.
    EXPECT_EQ(router().location(), GetParam().location);
}

// Scenario names are matched with their case, so Boss-Test is as unknown as fly-away and both show
// the test lab. A path that fits no route shows the error page instead.
INSTANTIATE_TEST_SUITE_P(Table, Locations,
                         ::testing::Values(LocationCase{"/characters/new", "CharacterFormPage"},
                                           LocationCase{"/characters/c1/edit", "CharacterFormPage"},
                                           LocationCase{"/play/c1", "GamePage"},
                                           LocationCase{"/profile", "ProfilePage"},
                                           LocationCase{"/test", "TestLabPage"},
                                           LocationCase{"/test/manual-wasd/c1", "ManualWasdScenarioPage"},
                                           LocationCase{"/test/auto-hunt/c1", "AutoHuntScenarioPage"},
                                           LocationCase{"/test/boss-test/c1", "BossTestScenarioPage"},
                                           LocationCase{"/test/death-cycle/c1", "DeathCycleScenarioPage"},
                                           LocationCase{"/test/stress-test/c1", "StressTestScenarioPage"},
                                           LocationCase{"/test/Boss-Test/c1", "TestLabPage"},
                                           LocationCase{"/test/fly-away/c1", "TestLabPage"},
                                           LocationCase{"/nowhere", "errorPage"}));

TEST_F(ShellTest, theApplicationTitleFollowsTheDisplayLanguage) {
    // German is not among the display languages, so the shell falls back to English.
    start(kOut, QStringLiteral("de_DE"));
    EXPECT_EQ(root->windowTitle(), "Virnak");
    EXPECT_EQ(root->lang(), l10n::Lang::En);
}

TEST_F(ShellTest, entryLocationsFadeAndTheOthersUseTheStandardTransition) {
    start(kOut);
    // Signed out, the shell has settled on /login, one of the fading locations; signing in moves
    // it to /characters, which uses the standard transition.
    EXPECT_EQ(navigator().top()->options().transition.style, ui::PageTransition::Style::fade);
    EXPECT_EQ(navigator().top()->options().transition.forwardMs, 180);
    EXPECT_EQ(navigator().top()->options().transition.reverseMs, 150);
    signIn->setValue(kIn);
    EXPECT_EQ(navigator().top()->options().transition.style, ui::PageTransition::Style::standard);
}

TEST_F(ShellTest, aPushedLocationPopsBackToThePageBelow) {
    start(kIn);
    router().push(QStringLiteral("/profile"));
    EXPECT_EQ(screen(), "ProfilePage");
    EXPECT_EQ(navigator().depth(), 2);
    // pop() takes the location back along with the page. The second call finds only the bottom
    // page, leaves it there and returns false.
    EXPECT_TRUE(router().pop());
    EXPECT_EQ(screen(), "CharacterListPage");
    EXPECT_EQ(router().location(), "/characters");
    EXPECT_FALSE(router().pop());
}

// The redirect sends /a to /b and /b back to /a, so no location ever settles. The router has to
// give up after some number of steps and show the error page, or attach() would not return.
TEST(RouterRedirects, goingRoundInCirclesShowsTheErrorPage) {
    ui::NavigatorKey key;
    ui::Navigator navigator(&key);
    ui::Router router(key, {{"/a", {}, [](const ui::RouteMatch&) { return new QWidget; }}},
                      [](const QString& l) { return std::optional<QString>(l == "/a" ? "/b" : "/a"); }, nullptr, "/a");
    router.attach();
    EXPECT_EQ(navigator.top()->content()->objectName(), "errorPage");
}

}  // namespace
