#pragma once

#include "base/subscription.h"
#include "ui/provider_container.h"
#include "ui/router.h"

namespace app {

/// Signs in once per run with the launch options "--account" and "--password" when the router first
/// shows the sign-in location, as the sign-in screen does when it is opened with them; until that
/// screen replaces its placeholder, this keeps `scripts/play` and the launch options working.
class LaunchSignIn {
public:
    LaunchSignIn(ui::ProviderContainer& container, ui::Router& router);

private:
    void check();

    ui::ProviderContainer& container_;
    ui::Router& router_;
    bool done_ = false;
    base::Subscription subscription_;
};

}  // namespace app
