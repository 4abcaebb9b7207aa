/*
 * Runs the shell over the real account controller instead of a sign-in state set by hand, and
 * checks that signing up, logging out and launch credentials lead to the right pages. startShell()
 * lends the base fixture's controller and client to a new VirnakApp; controller_->build() must
 * follow to end the loading state. Replies arrive in real time, so the tests poll with waitFor()
 * where a result may come late.
 */
#include "account_fixture.h"

#include <QAbstractButton>
#include <QElapsedTimer>

#include "engine/binary_messenger.h"
#include "features/version/version_gate_overlay.h"
#include "net/nakama_client_provider.h"
#include "router.h"
#include "shell/virnak_app.h"
#include "shell_fixture.h"
#include "state/auth_providers.h"
#include "state/providers.h"
#include "support/await_events.h"
#include "ui/motion.h"

namespace {

using shell_test::pump;

// Wraps an object owned elsewhere in a shared_ptr whose deleter does nothing. The object must
// therefore outlive each copy of the pointer.
template <typename T>
std::shared_ptr<T> borrowed(T* object) {
    return std::shared_ptr<T>(object, [](T*) {});
}

/// The shell over the real account controller: the identity-service emulator and the game-server
/// test peer (skipped where the emulator is not running).
class SignedInShellTest : public accounts_test::AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        // A skip or fatal failure in the base SetUp() only returns from that function, so it must
        // be checked here before the shell uses the fixture.
        if (IsSkipped() || HasFatalFailure()) return;
        ui::Motion::setReducedOverride(true);
        startShell();
    }

    void startShell(app::LaunchArgs args = {}) {
        // The old shell goes first, since both would use the same messenger and the same global
        // navigator key.
        root.reset();
        auto container = std::make_unique<ui::ProviderContainer>(std::vector<ui::Override>{
            state::authControllerProvider.overrideWithValue(borrowed(controller_.get())),
            app::nakamaClientProvider.overrideWithValue(borrowed(client_.get())),
            app::deviceLocaleProvider.overrideWithValue(QLocale(QStringLiteral("en"))),
            app::launchArgsProvider.overrideWithValue(std::move(args)),
        });
        root = std::make_unique<app::VirnakApp>(std::move(container), &pair.app());
        root->resize(1280, 720);
        root->show();
        pump();
    }
    void TearDown() override {
        // The shell and its deferred deletions are finished before the base fixture takes down the
        // controller and client that the shell only borrows.
        root.reset();
        pump();
        ui::Motion::setReducedOverride(std::nullopt);
        AccountTest::TearDown();
    }

    QString screen() const {
        const ui::Route* top = app::rootNavigatorKey.currentState()->top();
        if (top == nullptr || top->content() == nullptr) return {};
        auto* page = dynamic_cast<app::PlaceholderPage*>(top->content());
        return page ? page->screen() : top->content()->objectName();
    }

    /// Turns the loop until `done` holds (the peers answer in real time; up to the tests' ceiling).
    bool waitFor(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < testing_support::kEventCeilingMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // processEvents() does not deliver deferred deletions here, so they are sent
            // separately.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Asked once more, so a condition met in the last turn still counts after the time has run
        // out.
        return done();
    }

    engine::MessengerPair pair;
    std::unique_ptr<app::VirnakApp> root;
};

TEST_F(SignedInShellTest, signingUpLeadsToTheCharacterListAndSigningOutBackToSignIn) {
    EXPECT_EQ(screen(), "LandingPage");  // while the session state loads
    controller_->build();                // restores the stored session: none here
    EXPECT_TRUE(waitFor([&] { return screen() == "LoginPage"; })) << screen().toStdString();
    signUp();
    EXPECT_EQ(screen(), "CharacterListPage");
    EXPECT_TRUE(waitFor([&] { return callsTo("boot_check") > 0; }));
    // callsTo() only shows that the call was made; the pump delivers what is already posted before
    // the overlay is read.
    pump();
    EXPECT_EQ(root->gateOverlay()->updateRequiredPage(), nullptr);
    accounts_test::runTask(controller_->logout());
    EXPECT_EQ(screen(), "LoginPage");
}

TEST_F(SignedInShellTest, launchCredentialsSignInOnceTheSignInLocationShows) {
    controller_->build();
    const QString email = signUp();
    // Ends the session so that the second shell stops at the sign-in location, where the launch
    // credentials for the account just created are used.
    accounts_test::runTask(controller_->logout());
    startRun(true);
    startShell(app::LaunchArgs{email, accounts_test::kPassword, std::nullopt});
    controller_->build();
    EXPECT_TRUE(waitFor([&] { return screen() == "CharacterListPage"; })) << screen().toStdString();
    EXPECT_TRUE(waitFor([&] { return callsTo("boot_check") > 0; }));
}

}  // namespace
