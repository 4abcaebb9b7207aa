/*
 * Builds the sign-in controller and the account loader that depends on it. Reading the loader's
 * provider also reads the controller's, so either read can be the one that starts the session
 * restoration.
 */
#include "state/auth_providers.h"

#include "net/nakama_client_provider.h"
#include "state/providers.h"
#include "services/secure_store.h"
#include "ui/provider_container.h"

namespace state {

const ui::Provider<std::shared_ptr<AuthController>> authControllerProvider([](ui::Ref& ref) {
    // Static because the controller keeps only a reference to the clock.
    static const base::SystemClock clock;
    const app::LaunchArgs& args = ref.read(app::launchArgsProvider);
    auto controller = std::make_shared<AuthController>(
        *ref.read(app::nakamaClientProvider), core::FirebaseAuthService::instance(), core::secureStore(),
        clock, args.account && args.password);
    controller->build();  // runs on; its end is the first data or error state
    return controller;
});

const ui::Provider<std::shared_ptr<AccountLoader>> accountProvider([](ui::Ref& ref) {
    const std::shared_ptr<AuthController>& controller = ref.read(authControllerProvider);
    auto loader = std::make_shared<AccountLoader>(*ref.read(app::nakamaClientProvider), *controller);
    // The weak pointer keeps the controller from owning the loader; once the loader is gone, the
    // callback does nothing.
    controller->setOnDisplayNameChanged([weak = std::weak_ptr<AccountLoader>(loader)] {
        if (const auto reader = weak.lock()) reader->invalidate();
    });
    return loader;
});

}  // namespace state
