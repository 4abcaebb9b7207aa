/*
 * Waits for the router to reach "/login" and then starts one sign-in with the launch options.
 * Changes of the sign-in state trigger the check, and done_ makes the first match the last.
 */
#include "launch_sign_in.h"

#include "providers.h"
#include "state/auth_providers.h"
#include "ui/frame.h"

namespace app {

namespace {
// Takes its arguments by value: the caller does not await it, so the coroutine itself must own
// them.
QCoro::Task<> signIn(std::shared_ptr<state::AuthController> auth, QString account, QString password) {
    co_await auth->signInEmail(std::move(account), std::move(password));
}
}  // namespace

LaunchSignIn::LaunchSignIn(ui::ProviderContainer& container, ui::Router& router)
    : container_(container), router_(router) {
    const LaunchArgs& args = container_.read(launchArgsProvider);
    if (!args.account || !args.password) return;
    subscription_ = container_.read(signInStateProvider)->listen([this](const SignInState&) { check(); });
    // The location may already be right, with no state change to follow.
    check();
}

void LaunchSignIn::check() {
    if (done_ || router_.location() != QStringLiteral("/login")) return;
    done_ = true;
    subscription_.cancel();
    const LaunchArgs& args = container_.read(launchArgsProvider);
    // After the sign-in location's first frame, as the sign-in screen submits.
    ui::Frame::addPostFrameCallback([auth = container_.read(state::authControllerProvider), args] {
        signIn(auth, *args.account, *args.password);
    });
}

}  // namespace app
