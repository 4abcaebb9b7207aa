/*
 * Walks one signed-up account through the entry screens in a single long test and saves a picture
 * at each stop, once per language. The steps depend on each other: the account and its two
 * characters are made first, the signed-out screens come next, then a log in opens the roster,
 * profile and sheets. The account deletion comes last because it uses up the account. Sheets and
 * overlays are closed before the next page is driven.
 */
#include <QDir>

#include "entry_fixture.h"
#include "features/about/about_sheet.h"
#include "features/about/logout.h"
#include "features/auth/guest_gate.h"
#include "features/auth/terms_sheet.h"
#include "game_server/game_server_peer.h"
#include "nakama/nakama_client.h"

namespace {

using accounts_test::kPassword;
using accounts_test::runTask;
using entry_test::EntryStackTest;

struct Language {
    const char* locale;
    const char* code;
};

/// Every entry screen in one language, written to the build tree.
class EntryScreenshots : public EntryStackTest, public ::testing::WithParamInterface<Language> {
protected:
    // Files are named by screen and language, such as login_ko.png, so the languages do not
    // overwrite each other. A failed write is reported without ending the walk, and the later
    // pictures are still taken.
    void save(const char* name) {
        pump();
        QDir dir(QStringLiteral(VIRNAK_ENTRY_SCREENSHOT_DIR));
        dir.mkpath(QStringLiteral("."));
        const QString file = dir.filePath(QStringLiteral("%1_%2.png").arg(QLatin1String(name), QLatin1String(GetParam().code)));
        EXPECT_TRUE(root->grab().toImage().save(file)) << file.toStdString();
    }
};

TEST_P(EntryScreenshots, ofEveryEntryScreen) {
    // The address is kept for the log in and for the deletion at the end.
    const QString email = signUp();
    for (const char* made : {R"({"name":"Ann","gender":"female"})", R"({"name":"Bo","gender":"male"})"})
        ASSERT_TRUE(runTask(client_->rpc(*controller_->session(), QStringLiteral("character_create"), QString::fromLatin1(made))));
    // Set before the log in further down, which has to stop at the character list for its picture.
    character::rosterRunFlags().autoEnterConsumed = true;
    // Signed out again so that the shell starts without a session and the landing and login
    // screens can be reached.
    runTask(controller_->logout());
    startRun();
    startShell({}, QString::fromLatin1(GetParam().locale));
    save("landing");
    // The landing picture is taken before this call, because the login page follows it.
    controller_->build();
    ASSERT_TRUE(waitFor([&] { return screen() == "LoginPage"; }));
    // An address without an @, submitted so that the picture shows the login form after a refused
    // attempt.
    type(QStringLiteral("login-email"), QStringLiteral("not-an-address"));
    click(QStringLiteral("login-submit"));
    save("login");
    click(QStringLiteral("login-signup"));
    save("signup");
    // Opened directly through the navigator, over the sign-up page, and popped again. The wait for
    // it to disappear keeps the next click from meeting a sheet that is still closing.
    entry::TermsSheet::show(navigator(), root->lang(), true);
    waitForWidget(QStringLiteral("termsSheet"));
    save("terms");
    navigator().pop();
    waitFor([&] { return find(QStringLiteral("termsSheet")) == nullptr; });
    click(QStringLiteral("entry-delete-account-action"));
    click(QStringLiteral("delete-mode-know"));
    save("delete_account");

    root->router().go(QStringLiteral("/login"));
    type(QStringLiteral("login-email"), email);
    type(QStringLiteral("login-password"), kPassword);
    click(QStringLiteral("login-submit"));
    ASSERT_TRUE(waitFor([&] { return screen() == "CharacterListPage"; }));
    // The page being current is not enough for the picture, so the showcase of the roster is
    // awaited as well.
    ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("character-roster-showcase")) != nullptr; }));
    save("character_list");
    root->router().go(QStringLiteral("/characters/new"));
    waitForWidget(QStringLiteral("character-name-field"));
    save("character_form");
    // The female choice and a refused name in the error box.
    click(QStringLiteral("character-gender-female"));
    // Ann was created at the start of the test, so the name is already taken and the submit ends
    // in the error box.
    type(QStringLiteral("character-name-field"), QStringLiteral("Ann"));
    click(QStringLiteral("character-form-submit"));
    waitForWidget(QStringLiteral("character-form-error"));
    save("character_form_error");
    root->router().go(QStringLiteral("/profile"));
    ASSERT_NE(waitForWidget(QStringLiteral("profile-form")), nullptr);
    save("profile");
    entry::showAboutSheet(topPage());
    waitForWidget(QStringLiteral("aboutView"));
    save("about");
    navigator().pop();
    waitFor([&] { return find(QStringLiteral("aboutView")) == nullptr; });
    entry::AccountUpgradeSheet::show(topPage());
    waitForWidget(QStringLiteral("accountUpgradeSheet"));
    save("upgrade");
    navigator().pop();
    // Only the overlay is inserted; no log out runs. It is not a route, so it is taken away
    // through its own handle and not with a pop.
    ui::OverlayEntry overlay = navigator().insertOverlay(new entry::LogoutOverlay(root->lang()));
    save("logout_overlay");
    overlay.remove();

    // The game account deleted and the identity user not: the deletion page says so.
    peer_.inject("account_delete", game_server_peer::InjectedFailure::hold());
    root->router().go(QStringLiteral("/delete-account"));
    click(QStringLiteral("delete-mode-know"));
    type(QStringLiteral("delete-email"), email);
    type(QStringLiteral("delete-password"), kPassword);
    click(QStringLiteral("delete-submit"));
    // The order matters. The deletion call must already be hanging on the game server before the
    // identity user is removed, so that the submit starts with both accounts present. Once
    // released, the game account goes and the identity step finds no user.
    ASSERT_TRUE(waitFor([&] { return peer_.hangingCalls() == 1; }));
    removeIdentityUserElsewhere(email);
    peer_.releaseHangs();
    ASSERT_NE(waitForWidget(QStringLiteral("entry-error-box")), nullptr);
    save("delete_account_partly_deleted");
}

// The code also names the test instance, so a failing language can be read from the test's name.
INSTANTIATE_TEST_SUITE_P(Languages, EntryScreenshots,
                         ::testing::Values(Language{"en", "en"}, Language{"ko", "ko"}, Language{"ja", "ja"},
                                           Language{"zh", "zh"}),
                         [](const auto& info) { return std::string(info.param.code); });

}  // namespace
