#pragma once

#include <memory>

#include "state/account_loader.h"
#include "state/auth_controller.h"
#include "ui/provider.h"

namespace state {

/// The account controller of the run, on the one game-server client, the identity service and the
/// secure storage. Its first read starts the restoration of the session; it is never disposed.
extern const ui::Provider<std::shared_ptr<AuthController>> authControllerProvider;

/// The signed-in player's game-server account, following the controller's state.
extern const ui::Provider<std::shared_ptr<AccountLoader>> accountProvider;

}  // namespace state
