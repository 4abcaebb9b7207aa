#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "shell/navigation.h"
#include "state/sign_in_state.h"
#include "ui/router.h"

namespace app {

/// The sign-in guard: where a navigation to `location` goes instead, or none.
std::optional<QString> guardRedirect(const SignInState& state, const QString& location);

/// The eleven locations in order, with their screens and transitions.
std::vector<ui::RouteSpec> appRoutes();

}  // namespace app
