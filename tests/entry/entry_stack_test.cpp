/*
 * Drives the account screens as a user would, clicking and typing by widget name, and checks both
 * what the page shows and what became of the game and identity accounts. A fixture test usually
 * prepares an account, starts the shell and then calls build() on the controller, which moves the
 * shell on from its landing page. Clicks start asynchronous work, so later results are awaited
 * with waitFor or waitForWidget, while runTask waits for a coroutine. Peer failures, mail answers
 * and clock changes are fixture state and must be set before the click that meets them.
 */
#include <QCheckBox>
#include <QImage>
#include <QMap>
#include <QScrollArea>
#include <QDir>
#include <QRadioButton>
#include <QSlider>

#include "base/log.h"

#include "entry_fixture.h"
#include "features/about/about_sheet.h"
#include "features/about/logout.h"
#include "features/auth/delete_account_page.h"
#include "features/auth/guest_gate.h"
#include "features/auth/profile_page.h"
#include "features/auth/entry_texts.h"
#include "game_server/game_server_peer.h"
#include "nakama/nakama_client.h"
#include "net/connectivity_provider.h"
#include "net/deployment_settings.h"
#include "web_host/account_deletion_mail.h"

namespace {

using accounts_test::kPassword;
using accounts_test::runTask;
using entry_test::EntryStackTest;

/// Runs a task on, without waiting for it; its value lands in `out`.
template <typename T>
QCoro::Task<> into(QCoro::Task<T> task, std::optional<T>* out) {
    // `out` stays empty until the task has finished, so has_value() doubles as the sign of
    // completion; a task that throws leaves it empty. The pointer is written after a suspension,
    // so the optional must outlive the coroutine. Callers drop the returned task, which works
    // because a QCoro task starts at once and runs on without its handle.
    out->emplace(co_await std::move(task));
}

// Walks one log-in page through three submits: refused by the form itself, refused by the identity
// service, then accepted. The page is not reopened in between, so each step also depends on the
// fields keeping their text.
TEST_F(EntryStackTest, logInRefusesBadInputThenShowsAWrongPasswordThenReachesTheCharacters) {
    const QString email = signUp();
    runTask(controller_->logout());
    startRun();
    startShell();
    // build() has not been called yet, so this sees the state before the restore has an outcome:
    // the landing page, with its log-in button disabled.
    ASSERT_EQ(screen(), "LandingPage");  // while the stored session is restored
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("landing-login"))->isEnabled());
    controller_->build();
    ASSERT_TRUE(waitFor([&] { return screen() == "LoginPage"; })) << screen().toStdString();

    // A baseline rather than zero, so that calls made while the account was set up do not count
    // against the refused attempts.
    const std::size_t before = callsTo("AuthenticateCustom");
    type(QStringLiteral("login-email"), QStringLiteral("   "));
    // Seven characters, one short of the minimum of eight, next to an address of three blanks that
    // must count as empty.
    type(QStringLiteral("login-password"), QStringLiteral("1234567"));
    click(QStringLiteral("login-submit"));
    // Read straight after the click, without waitFor: the form checks its fields synchronously,
    // and both errors show together rather than one at a time.
    EXPECT_EQ(field(QStringLiteral("login-email"))->error(), "Enter your email");
    EXPECT_EQ(field(QStringLiteral("login-password"))->error(), "Enter at least 8 characters");

    // The registered address padded with blanks. It stays in the field for the last submit too, so
    // reaching the characters there proves that the padding is ignored.
    type(QStringLiteral("login-email"), QStringLiteral("  ") + email + QStringLiteral(" "));
    type(QStringLiteral("login-password"), QStringLiteral("wrong-password"));
    click(QStringLiteral("login-submit"));
    // The form rules pass this time, so the answer comes from the identity service and the box
    // appears only after a wait.
    ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("entry-error-box")) != nullptr; }));
    EXPECT_TRUE(labelText(QStringLiteral("entry-error-box")).startsWith("Incorrect password. Please try again."))
        << labelText(QStringLiteral("entry-error-box")).toStdString();
    EXPECT_EQ(callsTo("AuthenticateCustom"), before) << "a refused sign-in reaches no game server";
    EXPECT_EQ(field(QStringLiteral("login-password"))->text(), "wrong-password") << "fields keep what was typed";

    // Only the password is typed again; the padded address is still in place from the previous
    // attempt.
    type(QStringLiteral("login-password"), kPassword);
    click(QStringLiteral("login-submit"));
    EXPECT_TRUE(waitFor([&] { return screen() == "CharacterListPage"; })) << screen().toStdString();
}

// The shell receives the credentials at start, and the log-in page submits them without a click. A
// log-out in the same run must then lead to an empty form, or the player would be signed straight
// back in.
TEST_F(EntryStackTest, launchCredentialsSignInOncePerRunThroughTheLogInPage) {
    const QString email = signUp();
    runTask(controller_->logout());
    startRun(true);
    startShell(app::LaunchArgs{email, kPassword, std::nullopt});
    controller_->build();
    ASSERT_TRUE(waitFor([&] { return screen() == "CharacterListPage"; })) << screen().toStdString();
    // Asked of the class, not of a page: the mark has to outlive the page that used the
    // credentials, because the log-out below brings up another one.
    EXPECT_TRUE(entry::LoginPage::launchCredentialsUsed());
    runTask(controller_->logout());
    ASSERT_TRUE(waitFor([&] { return screen() == "LoginPage"; }));
    // Gives a fill-in or submit that was queued when the page appeared the chance to run, so the
    // empty field and the missing session are not just read too early.
    pump();
    EXPECT_TRUE(field(QStringLiteral("login-email"))->text().isEmpty()) << "a later log-in page is not filled in";
    EXPECT_FALSE(controller_->session());
}

// Launch credentials pass through the same form rules as typed ones: "no-at-sign" has no valid
// format and "short" has five characters of the eight required. The errors appear without a click,
// on the page's own attempt to submit.
TEST_F(EntryStackTest, launchCredentialsThatBreakTheRulesAreFilledInButNotSent) {
    startRun(true);
    startShell(app::LaunchArgs{QStringLiteral("no-at-sign"), QStringLiteral("short"), std::nullopt});
    controller_->build();
    ASSERT_TRUE(waitFor([&] { return screen() == "LoginPage"; }));
    pump();
    EXPECT_EQ(field(QStringLiteral("login-email"))->text(), "no-at-sign");
    EXPECT_EQ(field(QStringLiteral("login-email"))->error(), "Invalid email format");
    EXPECT_EQ(field(QStringLiteral("login-password"))->error(), "Enter at least 8 characters");
    // An absolute zero works here because this test signs up no account beforehand.
    EXPECT_EQ(callsTo("AuthenticateCustom"), 0u);
}

/// The dominant colour of an area and the share of its pixels that stand out from it.
struct Ink {
    // The most frequent colour, taken as the background; this assumes that text covers less of the
    // area than its ground does.
    QColor ground;
    // A fraction from 0 to 1 of the area's pixels.
    double inkShare = 0;
    // Taken over the whole area, ground included, on QColor's lightness scale of 0 to 255.
    int brightestLightness = 0;
    // Set by an inked pixel in the leftmost column, the trace a glyph leaves when it is cut off
    // there.
    bool touchesLeftEdge = false;
};
// Works in two passes, since the ground must be known before a pixel can be said to stand out from
// it. The area is in pixels of the image, must lie inside it and must not be empty, because its
// size is the divisor at the end.
Ink inkOf(const QImage& image, const QRect& area) {
    // Alpha is forced to opaque in the key, so pixels that differ in nothing but alpha are counted
    // as one colour.
    QMap<QRgb, int> counts;
    // QRect's bottom() and right() are the last row and column inside it, hence <=: a top of 5 and
    // a height of 10 give rows 5 to 14.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
    Ink ink;
    QRgb ground = 0;
    int most = 0;
    // The map runs in ascending key order and the comparison is strict, so of two equally frequent
    // colours the one with the lower value wins and the result is repeatable.
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > most) most = it.value(), ground = it.key();
    ink.ground = QColor(ground);
    int inked = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c(image.pixel(x, y));
            const int lightness = c.lightness();
            ink.brightestLightness = std::max(ink.brightestLightness, lightness);
            // The distance counts in both directions, so dark text on light would be ink too. With
            // a ground of 30, a pixel of 89 is skipped and one of 90 is ink; faint antialiased
            // edges therefore fall to the ground.
            if (std::abs(lightness - ink.ground.lightness()) < 60) continue;
            ++inked;
            if (x == area.left()) ink.touchesLeftEdge = true;
        }
    }
    // An area of 100 by 50 with 100 inked pixels gives 0.02, which would just miss the strict
    // bound used below.
    ink.inkShare = double(inked) / (area.width() * area.height());
    return ink;
}

// Judges the documents by their rendered pixels, because wrong text colours or a clipped line
// would leave the label's text unchanged.
TEST_F(EntryStackTest, theDocumentsReadLightOnTheSheetsDarkSurfaceWithEveryLineWhole) {
    startShell();
    controller_->build();
    ASSERT_TRUE(waitFor([&] { return screen() == "LoginPage"; }));
    click(QStringLiteral("login-signup"));
    ASSERT_EQ(screen(), "SignupPage");
    for (const char* link : {"signup-terms", "signup-privacy"}) {
        SCOPED_TRACE(link);
        click(QString::fromLatin1(link));
        QWidget* sheet = waitForWidget(QStringLiteral("termsSheet"));
        ASSERT_NE(sheet, nullptr);
        // Lets pending layout and paint events run before the picture is taken.
        pump();
        auto* scroll = sheet->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        // The whole shell is grabbed, not the viewport alone, so the picture holds the surface
        // that really lies behind the text.
        const QImage shot = root->grab().toImage();
        // Moves the viewport's origin into the shell's coordinates. These are used directly as
        // image pixels, which requires a device pixel ratio of 1.
        const QRect area(scroll->viewport()->mapTo(root.get(), QPoint(0, 0)), scroll->viewport()->size());
        const Ink ink = inkOf(shot, area);
        EXPECT_LT(ink.ground.lightness(), 60) << "the body lies on the dark surface, not " << ink.ground.name().toStdString();
        // Both bounds work together: on a ground of 40, some pixel must reach a lightness of at
        // least 161.
        EXPECT_GT(ink.brightestLightness - ink.ground.lightness(), 120) << "light text on it";
        EXPECT_GT(ink.inkShare, 0.02) << "the text shows";
        EXPECT_FALSE(ink.touchesLeftEdge) << "a glyph is cut at the left edge";
        click(QStringLiteral("termsClose"));
        // The next round looks up a sheet by the same name, so the old one has to be gone or it
        // could be found instead.
        ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("termsSheet")) == nullptr; }));
    }
}

// Opening and closing the documents comes before the form is filled in, so the sign-up that
// follows also shows that the page stays usable after both sheets.
TEST_F(EntryStackTest, signUpOpensBothDocumentsKeepsTheTermsTickedAndCreatesTheAccount) {
    startShell();
    controller_->build();
    ASSERT_TRUE(waitFor([&] { return screen() == "LoginPage"; }));
    click(QStringLiteral("login-signup"));
    ASSERT_EQ(screen(), "SignupPage");

    click(QStringLiteral("signup-terms"));
    ASSERT_NE(waitForWidget(QStringLiteral("termsSheet")), nullptr);
    EXPECT_EQ(labelText(QStringLiteral("termsTitle")), "Terms of Service");
    EXPECT_TRUE(labelText(QStringLiteral("termsBody")).startsWith("Article 1 (Purpose)"));
    click(QStringLiteral("termsClose"));
    EXPECT_TRUE(waitFor([&] { return find(QStringLiteral("termsSheet")) == nullptr; }));
    click(QStringLiteral("signup-privacy"));
    // Both links open a sheet with the same widget names; the title is what tells the documents
    // apart.
    EXPECT_EQ(labelText(QStringLiteral("termsTitle")), "Privacy Policy");
    click(QStringLiteral("termsClose"));
    waitFor([&] { return find(QStringLiteral("termsSheet")) == nullptr; });

    auto* box = find<QCheckBox>(QStringLiteral("signup-terms-box"));
    ASSERT_NE(box, nullptr);
    // Clicks near the left end, where the indicator is. The default would be the widget's centre,
    // which in a wide check box can lie outside the part that reacts to the mouse.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, box->height() / 2));
    EXPECT_TRUE(box->isChecked()) << "the terms box stays ticked";

    // Three characters as typed but one after trimming, so the minimum of two must be applied to
    // the trimmed name.
    type(QStringLiteral("signup-name"), QStringLiteral(" A "));
    type(QStringLiteral("signup-email"), accounts_test::uniqueEmail());
    type(QStringLiteral("signup-password"), kPassword);
    click(QStringLiteral("signup-submit"));
    EXPECT_EQ(field(QStringLiteral("signup-name"))->error(), "Enter at least 2 characters");

    // Just the name is replaced; the address, the password and the tick carry over from the
    // refused submit.
    type(QStringLiteral("signup-name"), QStringLiteral("  Rin  "));
    click(QStringLiteral("signup-submit"));
    ASSERT_TRUE(waitFor([&] { return screen() == "CharacterListPage"; })) << screen().toStdString();
    // Asks the server peer rather than the page: the account was created with the trimmed name.
    EXPECT_EQ(peer_.displayNameOf(controller_->session()->userId().toStdString()), "Rin");
}

TEST_F(EntryStackTest, signUpWithARegisteredEmailStaysWithTheInUseText) {
    // Logging out afterwards ends the session but leaves the account registered, which is what
    // makes the address taken.
    const QString taken = signUp();
    runTask(controller_->logout());
    startShell();
    controller_->build();
    ASSERT_TRUE(waitFor([&] { return screen() == "LoginPage"; }));
    click(QStringLiteral("login-signup"));
    type(QStringLiteral("signup-name"), QStringLiteral("Rin"));
    type(QStringLiteral("signup-email"), taken);
    type(QStringLiteral("signup-password"), kPassword);
    click(QStringLiteral("signup-submit"));
    // The form has nothing to object to, so the refusal arrives later, as the service's answer.
    ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("entry-error-box")) != nullptr; }));
    EXPECT_TRUE(labelText(QStringLiteral("entry-error-box")).startsWith("This email or name is already in use."));
    EXPECT_EQ(screen(), "SignupPage");
}

// Runs confirmAndLogout twice on one session, first declined and then confirmed with caller's work
// that fails. The result tells whether the user agreed, not whether that work succeeded.
TEST_F(EntryStackTest, logOutCoversTheScreenWhileTheCallerTidiesUpAndEndsSignedOut) {
    startSignedIn();
    // Declining changes nothing.
    std::optional<bool> declined;
    // Started without waiting, because the task finishes only after the dialog is answered and
    // that click comes from this same test. Waiting here would block for good.
    into(entry::confirmAndLogout(topPage()), &declined);
    click(QStringLiteral("logoutDialogCancel"));
    ASSERT_TRUE(waitFor([&] { return declined.has_value(); }));
    EXPECT_FALSE(*declined);
    EXPECT_EQ(find(QStringLiteral("logoutOverlay")), nullptr);
    EXPECT_TRUE(controller_->session());

    // Starts as false, so true later proves two things: the caller's work was run, and the overlay
    // was already up when it began.
    bool overlayShownDuringWork = false;
    std::optional<bool> result;
    into(entry::confirmAndLogout(topPage(),
                                 [&]() -> QCoro::Task<> {
                                     overlayShownDuringWork = find(QStringLiteral("logoutOverlay")) != nullptr;
                                     // The failure must not stop the sign-out: the result is still
                                     // true, the overlay still goes and the session still ends.
                                     throw std::runtime_error("party leave failed");
                                     // Not reached, but a co_return is what makes the lambda a
                                     // coroutine, so the exception surfaces when the task is
                                     // awaited and not at the call that creates it.
                                     co_return;
                                 }),
         &result);
    ASSERT_NE(waitForWidget(QStringLiteral("logoutDialog")), nullptr);
    EXPECT_EQ(labelText(QStringLiteral("logoutDialogMessage")), "Do you want to log out?");
    click(QStringLiteral("logoutDialogConfirm"));
    // Also keeps the locals captured by reference alive until the task has finished with them.
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    EXPECT_TRUE(overlayShownDuringWork);
    EXPECT_EQ(find(QStringLiteral("logoutOverlay")), nullptr) << "the overlay goes when the sign-out ends";
    EXPECT_FALSE(controller_->session());
    EXPECT_TRUE(waitFor([&] { return screen() == "LoginPage"; })) << screen().toStdString();
}

TEST_F(EntryStackTest, aboutShowsTheAccountsEmailAndTheProductionServer) {
    const QString email = startSignedIn();
    entry::showAboutSheet(topPage());
    ASSERT_NE(waitForWidget(QStringLiteral("aboutView")), nullptr);
    // The account row and the server row each contain a label named aboutValue, so the value is
    // looked up inside its row and not in the whole shell.
    auto* account = find(QStringLiteral("aboutAccount"));
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->findChild<QLabel*>(QStringLiteral("aboutValue"))->text(), email);
    EXPECT_EQ(find(QStringLiteral("aboutServer"))->findChild<QLabel*>(QStringLiteral("aboutValue"))->text(),
              "Production");
    click(QStringLiteral("aboutBack"));
    EXPECT_TRUE(waitFor([&] { return find(QStringLiteral("aboutView")) == nullptr; }));
}

// First a refusal by the form, then a save of six fields whose values are read back from the
// server.
TEST_F(EntryStackTest, profileSavesEveryFieldTrimmedAndRefusesAShortUsername) {
    startSignedIn();
    root->router().go(QStringLiteral("/profile"));
    // The page is there as soon as the route changes, while its form is awaited separately on the
    // next line.
    ASSERT_EQ(screen(), "ProfilePage");
    ASSERT_NE(waitForWidget(QStringLiteral("profile-form")), nullptr);
    EXPECT_EQ(find(QStringLiteral("profile-guest-card")), nullptr) << "an e-mail account sees no guest card";
    // The cast is unchecked; the assertion on the screen's name above is what justifies it.
    auto* page = static_cast<entry::ProfilePage*>(topPage());
    page->field(0)->setText(QStringLiteral(" a "));
    click(QStringLiteral("profile-save"));
    EXPECT_EQ(page->field(0)->error(), "Enter at least 2 characters");

    // The order is that of the page's field indexes: username, display name, avatar address,
    // language, location, time zone. The empty string checks that an optional field may be left
    // blank; the padded ones must come back trimmed.
    const QString values[] = {QStringLiteral(" ab "), QStringLiteral(" Ann B "), QString(), QStringLiteral("ko"),
                              QStringLiteral("Seoul"), QStringLiteral("Asia/Seoul")};
    for (int i = 0; i < 6; ++i) page->field(i)->setText(values[i]);
    click(QStringLiteral("profile-save"));
    ASSERT_TRUE(waitFor([&] { return labelText(QStringLiteral("profile-result")) == "Saved."; }))
        << labelText(QStringLiteral("profile-result")).toStdString();
    // Fetches the account anew, so the checks below compare what the server stored and not what
    // the page still shows.
    const auto account = runTask(client_->getAccount(*controller_->session()));
    ASSERT_TRUE(account);
    EXPECT_EQ(account->username, "ab");
    EXPECT_EQ(account->displayName, "Ann B");
    EXPECT_EQ(account->avatarUrl, "");
    EXPECT_EQ(account->langTag, "ko");
    EXPECT_EQ(account->location, "Seoul");
    EXPECT_EQ(account->timezone, "Asia/Seoul");
}

// Takes one guest through the gate and three submits of the upgrade sheet: a blank address, a
// taken one and a fresh one. The sheet stays open through the first two.
TEST_F(EntryStackTest, aGuestIsStoppedByTheGateAndUpgradesWithAnEmail) {
    const QString taken = signUp();
    runTask(controller_->logout());
    // Creates the guest at the identity service directly; build() then finds that sign-in and
    // opens the game session for it.
    ASSERT_TRUE(runTask(identity_->signUpAnonymously()).ok());
    character::rosterRunFlags().guestRedirectDone = true;  // stays on the roster
    startRun();
    startShell();
    runTask(controller_->build());
    ASSERT_TRUE(waitFor([&] { return screen() == "CharacterListPage"; })) << screen().toStdString();
    pump();
    // Kept for the end, where an unchanged id shows that the address was linked to this guest and
    // no second account was made.
    const QString guestId = controller_->session()->userId();

    // True means that the caller must stop. The call also opens the upgrade sheet and shows a
    // notice, and both are checked next.
    EXPECT_TRUE(entry::blockIfGuest(topPage()));
    ASSERT_NE(waitForWidget<entry::AccountUpgradeSheet>(QStringLiteral("accountUpgradeSheet")), nullptr);
    EXPECT_EQ(navigator().currentSnackBar()->objectName(), "guestGateNotice");

    // An e-mail of blanks, then one that another account has.
    type(QStringLiteral("upgrade-email"), QStringLiteral("   "));
    type(QStringLiteral("upgrade-password"), kPassword);
    click(QStringLiteral("upgrade-submit"));
    ASSERT_NE(field(QStringLiteral("upgrade-email")), nullptr);
    EXPECT_EQ(field(QStringLiteral("upgrade-email"))->error(), "Enter your email");
    // The password typed earlier is still in its field, so this attempt passes the form and is
    // refused by the service.
    type(QStringLiteral("upgrade-email"), taken);
    click(QStringLiteral("upgrade-submit"));
    ASSERT_TRUE(waitFor([&] { return !labelText(QStringLiteral("upgrade-error")).isEmpty(); }));
    EXPECT_EQ(labelText(QStringLiteral("upgrade-error")),
              "This account is already in use. Try logging in with it instead.");
    // The button has to come back after a refusal, since the next attempt uses the same sheet.
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("upgrade-submit"))->isEnabled());

    // Removes the gate's notice, so the one read after the upgrade can be no leftover from before.
    navigator().clearSnackBars();
    const QString email = accounts_test::uniqueEmail();
    type(QStringLiteral("upgrade-email"), email);
    click(QStringLiteral("upgrade-submit"));
    ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("accountUpgradeSheet")) == nullptr; }));
    EXPECT_EQ(navigator().currentSnackBar()->objectName(), "upgradeLinkedNotice");
    EXPECT_EQ(controller_->session()->userId(), guestId) << "the same game account";
    EXPECT_FALSE(entry::blockIfGuest(topPage())) << "an e-mail user passes the gate";
}

// Deletes an account from the signed-out state, where the address and password typed on the page
// are the only proof of ownership. The two accounts are checked separately, each at its own
// service.
TEST_F(EntryStackTest, immediateDeletionRefusesAWrongPasswordThenRemovesBothAccounts) {
    const QString email = signUp();
    // Taken while there is a session; after the log-out the id could no longer be read from the
    // controller.
    const std::string userId = controller_->session()->userId().toStdString();
    runTask(controller_->logout());
    startShell();
    controller_->build();
    ASSERT_TRUE(waitFor([&] { return screen() == "LoginPage"; }));
    click(QStringLiteral("entry-delete-account-action"));
    ASSERT_EQ(screen(), "DeleteAccountPage");
    EXPECT_EQ(find(QStringLiteral("delete-submit")), nullptr) << "nothing but the choices before a mode";

    click(QStringLiteral("delete-mode-know"));
    type(QStringLiteral("delete-email"), email);
    type(QStringLiteral("delete-password"), QStringLiteral("wrong-password"));
    click(QStringLiteral("delete-submit"));
    ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("entry-error-box")) != nullptr; }));
    EXPECT_EQ(labelText(QStringLiteral("entry-error-box")), "Email or password is incorrect.");
    // displayNameOf gives an empty optional for an account the peer does not have, so has_value()
    // serves as the test for existence here and below.
    EXPECT_TRUE(peer_.displayNameOf(userId).has_value()) << "a refused sign-in deletes nothing";

    type(QStringLiteral("delete-password"), kPassword);
    click(QStringLiteral("delete-submit"));
    ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("delete-success")) != nullptr; }));
    EXPECT_EQ(labelText(QStringLiteral("delete-success-heading")), "Account deleted");
    EXPECT_FALSE(peer_.displayNameOf(userId).has_value()) << "the game account is gone";
    EXPECT_FALSE(controller_->session());
    // The deletion ends the session, yet the page must not be swapped for the log-in page before
    // the user has read the result.
    EXPECT_EQ(screen(), "DeleteAccountPage") << "the success view stays";
    EXPECT_FALSE(identityAccountExists(email)) << "the identity account is gone";
    click(QStringLiteral("delete-done"));
    EXPECT_TRUE(waitFor([&] { return screen() == "LoginPage"; }));
}

// Sends one request that fails and one that succeeds from the same page, with the address left as
// typed between them. Trimming applies to what is sent and not to the field.
TEST_F(EntryStackTest, deletionMailRequestSendsTheTrimmedAddressAndReportsAFailedEndpoint) {
    startShell();
    controller_->build();
    ASSERT_TRUE(waitFor([&] { return screen() == "LoginPage"; }));
    click(QStringLiteral("entry-delete-account-action"));
    click(QStringLiteral("delete-mode-forgot"));
    EXPECT_EQ(find(QStringLiteral("delete-password")), nullptr);
    // Sets the answer of the fixture's mail endpoint; it has to be in place before the submit.
    mail.status = 500;
    mail.body = "boom";
    type(QStringLiteral("delete-email"), QStringLiteral("  someone@example.org "));
    // Created before the first submit and kept to the end, so the closing check on the address
    // covers the failed and the accepted request alike.
    base::LogCapture log;
    click(QStringLiteral("delete-submit"));
    ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("entry-error-box")) != nullptr; }));
    EXPECT_EQ(labelText(QStringLiteral("entry-error-box")),
              "Couldn't submit your request. Please check your connection and try again.");
    // The status and the body go to the log, while the user gets the general text above.
    EXPECT_EQ(log.matching(QStringLiteral("deletion email failed: 500 boom")).size(), 1);
    // Switching the choice clears the box; the address stays.
    click(QStringLiteral("delete-mode-know"));
    EXPECT_EQ(find(QStringLiteral("entry-error-box")), nullptr);
    click(QStringLiteral("delete-mode-forgot"));
    EXPECT_EQ(field(QStringLiteral("delete-email"))->text(), "  someone@example.org ");

    // The body is still "boom", so acceptance here depends on the status and not on what the reply
    // says.
    mail.status = 200;
    click(QStringLiteral("delete-submit"));
    ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("delete-success")) != nullptr; }));
    // One request for each submit; switching between the two choices sent none.
    ASSERT_EQ(mail.requests.size(), 2);
    EXPECT_EQ(mail.requests.last(), R"({"email":"someone@example.org"})");
    EXPECT_EQ(mail.paths.last(), "/fn/requestAccountDeletionEmail");
    EXPECT_TRUE(labelText(QStringLiteral("delete-success-text"))
                    .startsWith("We've received the account deletion request for someone@example.org."));
    // The address is personal data and must stay out of the log, on failure as well as on success.
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains("someone@")) << line.toStdString();
}

// Joins the shipped settings file to the local web host, so that a path which differs between the
// two makes the test fail.
TEST_F(EntryStackTest, deletionMailRequestIsAcceptedWhereTheLocalDeploymentNamesTheEndpoint) {
    // The web host of local play, set up as its program sets it up, and the endpoint of the local
    // deployment moved to the port it listens on.
    QFile local(QStringLiteral(VIRNAK_SOURCE_DIR "/app/core/deployment.local.json"));
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    const auto load = core::parseDeploymentSettings(local.readAll(), {});
    ASSERT_TRUE(load.ok()) << load.problems.join("; ").toStdString();
    testpeers::WebHostPeer webHost;
    testpeers::serveAccountDeletionMail(webHost);
    // The port is known only once the host listens, so this must come before the endpoint is moved
    // to it.
    ASSERT_TRUE(webHost.listen());
    // Scheme, host and path stay as the settings file has them; only the port is replaced. This is
    // done before the shell starts.
    mailEndpoint = load.settings.accountDeletionEndpoint;
    mailEndpoint.setPort(webHost.port());

    startShell();
    controller_->build();
    ASSERT_TRUE(waitFor([&] { return screen() == "LoginPage"; }));
    click(QStringLiteral("entry-delete-account-action"));
    click(QStringLiteral("delete-mode-forgot"));
    type(QStringLiteral("delete-email"), QStringLiteral(" someone@example.org "));
    click(QStringLiteral("delete-submit"));
    // Waits for either outcome, so a refusal ends the wait at once and its text can be printed by
    // the check below.
    ASSERT_TRUE(waitFor([&] {
        return find(QStringLiteral("delete-success")) != nullptr || find(QStringLiteral("entry-error-box")) != nullptr;
    }));
    EXPECT_NE(find(QStringLiteral("delete-success")), nullptr) << labelText(QStringLiteral("entry-error-box")).toStdString();
    ASSERT_EQ(webHost.requests().size(), 1);
    EXPECT_EQ(webHost.requests()[0].method, "POST");
    // The function's name is appended to the path of the configured endpoint.
    EXPECT_EQ(webHost.requests()[0].path, mailEndpoint.path() + "/requestAccountDeletionEmail");
    EXPECT_EQ(webHost.requests()[0].body, R"({"email":"someone@example.org"})");
}

// The mail request goes nowhere but its endpoint, and an answer past the cap of a function's reply is
// no acceptance: a redirect to another address (307 keeps the method and the body) fails the request with
// the address sent nowhere else, and so does an acceptance with a body of a mebibyte.
TEST_F(EntryStackTest, deletionMailRequestIsNeitherRedirectedElsewhereNorReadPastItsCap) {
    testpeers::WebHostPeer webHost;
    testpeers::WebHostPeer elsewhere;
    testpeers::serveAccountDeletionMail(webHost);
    // The second host would accept the request as well, so a followed redirect would show as a
    // success page and as a request recorded there.
    testpeers::serveAccountDeletionMail(elsewhere);
    ASSERT_TRUE(webHost.listen());
    ASSERT_TRUE(elsewhere.listen());
    const QString path = testpeers::kLocalAccountDeletionPrefix + "/requestAccountDeletionEmail";
    const struct {
        const char* name;
        // Called inside the loop, just before the shell starts, because both cases change the same
        // fixture fields.
        std::function<void()> arrange;
    } cases[] = {
        {"redirected to another address",
         [&] {
             mailEndpoint = QUrl(webHost.baseUrl() + testpeers::kLocalAccountDeletionPrefix);
             webHost.inject(path, {testpeers::WebHostFault::Kind::redirect, 307, 0, 1, {},
                                   QStringLiteral("http://localhost:%1").arg(elsewhere.port()) + path});
         }},
        {"accepted with a mebibyte",
         [&] {
             // Undoes the endpoint set by the case before, which would otherwise still apply.
             mailEndpoint = QUrl();  // the fixture's endpoint
             // 1 << 20 is 1,048,576 blanks, enough to pass the cap on a reply.
             mail.body = QByteArray(1 << 20, ' ');
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Each case gets a newly started shell, so no error box from the previous one can satisfy
        // the wait.
        startShell();
        controller_->build();
        ASSERT_TRUE(waitFor([&] { return screen() == "LoginPage"; }));
        click(QStringLiteral("entry-delete-account-action"));
        click(QStringLiteral("delete-mode-forgot"));
        type(QStringLiteral("delete-email"), QStringLiteral("someone@example.org"));
        base::LogCapture log;
        click(QStringLiteral("delete-submit"));
        ASSERT_TRUE(waitFor([&] {
            return find(QStringLiteral("delete-success")) != nullptr || find(QStringLiteral("entry-error-box")) != nullptr;
        }));
        EXPECT_EQ(find(QStringLiteral("delete-success")), nullptr);
        EXPECT_EQ(labelText(QStringLiteral("entry-error-box")),
                  "Couldn't submit your request. Please check your connection and try again.");
        // The log must not report the request as completed either, since the user is told that it
        // failed.
        EXPECT_TRUE(log.matching(QStringLiteral("회신 안내 메일 발송 요청 완료")).isEmpty());
        EXPECT_TRUE(elsewhere.requests().isEmpty());
        for (const QString& line : log.lines()) EXPECT_FALSE(line.contains("someone@")) << line.toStdString();
    }
}

/// The local endpoint refuses what its cloud function would refuse.
TEST(LocalDeletionMailEndpoint, acceptsAnAddressAndRefusesAnythingElse) {
    // One good body, then one fault per row: a blank address, no at sign, a wrong key, a number
    // for a string, an array for an object, text that is not JSON, and nothing at all.
    const struct {
        const char* body;
        int status;
    } cases[] = {
        {R"({"email":"someone@example.org"})", 200},
        {R"({"email":"  "})", 400},
        {R"({"email":"no-at-sign"})", 400},
        {R"({"mail":"someone@example.org"})", 400},
        {R"({"email":42})", 400},
        {R"(["someone@example.org"])", 400},
        {"not json", 400},
        {"", 400},
    };
    // Calls the answering function directly, so no host has to listen; the body is printed to
    // identify a failing row.
    for (const auto& c : cases) EXPECT_EQ(testpeers::answerAccountDeletionMail(c.body).status, c.status) << c.body;
}

// Tries the deletion three times on one account: cancelled, refused for the age of the sign-in,
// and carried out after a new sign-in.
TEST_F(EntryStackTest, profileDeletionNeedsARecentSignInAndThenRemovesBothAccounts) {
    const QString email = startSignedIn();
    const std::string userId = controller_->session()->userId().toStdString();
    root->router().go(QStringLiteral("/profile"));
    ASSERT_NE(waitForWidget(QStringLiteral("profile-form")), nullptr);

    // Cancelling changes nothing.
    click(QStringLiteral("profile-delete"));
    click(QStringLiteral("deleteAccountDialogCancel"));
    EXPECT_TRUE(controller_->session());

    // An old sign-in is refused before anything is deleted, and the player is signed out.
    clock_.advance(10 * 60 * 1000);
    click(QStringLiteral("profile-delete"));
    click(QStringLiteral("deleteAccountDialogConfirm"));
    ASSERT_TRUE(waitFor([&] { return screen() == "LoginPage"; })) << screen().toStdString();
    // The notice is read after the change to the log-in page, so it has to survive that navigation
    // to explain it.
    EXPECT_EQ(navigator().currentSnackBar()->objectName(), "profileReauthNotice");
    EXPECT_TRUE(peer_.displayNameOf(userId).has_value()) << "the game account stays";
    EXPECT_TRUE(identityAccountExists(email)) << "the identity account stays";

    // Signed in again (the clock back at the identity service's time), the deletion goes through.
    clock_.setWallMs(QDateTime::currentMSecsSinceEpoch());
    type(QStringLiteral("login-email"), email);
    type(QStringLiteral("login-password"), kPassword);
    click(QStringLiteral("login-submit"));
    ASSERT_TRUE(waitFor([&] { return screen() == "CharacterListPage"; }));
    root->router().go(QStringLiteral("/profile"));
    ASSERT_NE(waitForWidget(QStringLiteral("profile-form")), nullptr);
    click(QStringLiteral("profile-delete"));
    click(QStringLiteral("deleteAccountDialogConfirm"));
    ASSERT_TRUE(waitFor([&] { return screen() == "LoginPage"; })) << screen().toStdString();
    EXPECT_FALSE(peer_.displayNameOf(userId).has_value());
    EXPECT_FALSE(identityAccountExists(email));
}

TEST_F(EntryStackTest, everyEntryBackdropShowsTheOfflineNotice) {
    // In place before the sign-in and for the whole test, so the pages are all opened while the
    // platform reports no network.
    entry_test::NoNetwork network(pair_.platform());
    app::connectNetworkState(pair_.app());
    struct Case {
        const char* route;
        const char* screen;
        // Whether the page is to be opened with a session or without one.
        bool signedIn;
    };
    // The signed-in rows must come first: the loop can log out on the way but does not sign in
    // again.
    const Case cases[] = {
        {"/profile", "ProfilePage", true},
        {"/characters/new", "CharacterFormPage", true},
        {"/delete-account", "DeleteAccountPage", true},
        {"/login", "LoginPage", false},
        {"/signup", "SignupPage", false},
    };
    startSignedIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        if (!c.signedIn && controller_->session()) runTask(controller_->logout());
        root->router().go(QString::fromLatin1(c.route));
        ASSERT_TRUE(waitFor([&] { return screen() == QLatin1String(c.screen); })) << screen().toStdString();
        EXPECT_TRUE(waitFor([&] {
            // A page may hold several notices, some of them hidden, so one visible notice is
            // enough.
            for (QWidget* notice : topPage()->findChildren<QWidget*>(QStringLiteral("entry-offline-notice")))
                if (notice->isVisible()) return true;
            return false;
        })) << "no offline notice on " << c.screen;
        QDir dir(QStringLiteral(VIRNAK_ENTRY_SCREENSHOT_DIR));
        // Creates the directory itself, since saving a picture does not create missing folders.
        dir.mkpath(QStringLiteral("."));
        // Named after the page, for example offline_LoginPage_en.png. The result of saving is not
        // checked, so a picture that cannot be written does not fail the test.
        root->grab().save(dir.filePath(QStringLiteral("offline_%1_en.png").arg(QLatin1String(c.screen))));
    }
}

/// Where a signed-in player deletes the account: the profile page or the deletion page.
enum class DeletionPlace { profile, deletionPage };

// Adds the place as a parameter to the entry fixture, so one test body covers both ways to delete
// an account.
class PartialDeletionTest : public EntryStackTest, public testing::WithParamInterface<DeletionPlace> {};

// Produces the half-done state on purpose: the game account's deletion is held, the identity
// account is removed behind the app's back, and then the deletion goes on. The game account goes,
// but the identity step fails, and the user must be told exactly that.
TEST_P(PartialDeletionTest, aDeletionRefusedAfterTheGameAccountWentSaysSoAndSignsOut) {
    const QString email = startSignedIn();
    const std::string userId = controller_->session()->userId().toStdString();
    // Injected before the page is used, so the call cannot slip through before the identity
    // account is removed.
    peer_.inject("account_delete", game_server_peer::InjectedFailure::hold());
    if (GetParam() == DeletionPlace::profile) {
        root->router().go(QStringLiteral("/profile"));
        ASSERT_NE(waitForWidget(QStringLiteral("profile-form")), nullptr);
        click(QStringLiteral("profile-delete"));
        click(QStringLiteral("deleteAccountDialogConfirm"));
    } else {
        root->router().go(QStringLiteral("/delete-account"));
        click(QStringLiteral("delete-mode-know"));
        type(QStringLiteral("delete-email"), email);
        type(QStringLiteral("delete-password"), kPassword);
        click(QStringLiteral("delete-submit"));
    }
    // The removal has to wait for this point. On the deletion page the password is checked first,
    // and with the identity account already gone that sign-in would fail before any game account
    // was deleted.
    ASSERT_TRUE(waitFor([&] { return peer_.hangingCalls() == 1; })) << "account_delete under way";
    removeIdentityUserElsewhere(email);
    peer_.releaseHangs();

    // Taken from the app's own text table, so a change of wording does not break the test.
    const QString truthful = entry_texts::kPartlyDeleted.in(l10n::Lang::En);
    if (GetParam() == DeletionPlace::profile) {
        ASSERT_TRUE(waitFor([&] { return screen() == "LoginPage"; })) << screen().toStdString();
        ASSERT_NE(navigator().currentSnackBar(), nullptr);
        EXPECT_EQ(navigator().currentSnackBar()->objectName(), "profilePartlyDeleted");
        // On this path the page is left, so the text travels in a snack bar; the deletion page
        // stays open and uses its error box.
        EXPECT_EQ(navigator().currentSnackBar()->accessibleName(), truthful);
    } else {
        ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("entry-error-box")) != nullptr; }));
        EXPECT_EQ(labelText(QStringLiteral("entry-error-box")), truthful) << "not a connection problem";
        EXPECT_EQ(find(QStringLiteral("delete-success")), nullptr);
    }
    EXPECT_FALSE(peer_.displayNameOf(userId).has_value()) << "the game account is gone";
    // Awaited, because the message may show before the sign-out has finished.
    EXPECT_TRUE(waitFor([&] { return !controller_->session(); })) << "signed out of the account that no longer exists";
}

INSTANTIATE_TEST_SUITE_P(Places, PartialDeletionTest,
                         testing::Values(DeletionPlace::profile, DeletionPlace::deletionPage),
                         [](const testing::TestParamInfo<DeletionPlace>& info) {
                             // GoogleTest builds the test's name from this, so the results must be
                             // distinct and may hold no blanks or punctuation.
                             return info.param == DeletionPlace::profile ? "profilePage" : "deletionPage";
                         });

}  // namespace
