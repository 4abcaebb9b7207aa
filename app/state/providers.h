#pragma once

#include <QLocale>
#include <memory>

#include "state/auth_state.h"
#include "state/gate_state.h"
#include "state/launch_args.h"
#include "state/sign_in_state.h"
#include "state/zone_link.h"
#include "ui/provider.h"

namespace app {

/// The launch options of this run; all none unless start-up overrides it with the parsed value.
extern const ui::Provider<LaunchArgs> launchArgsProvider;

/// The device locale the display language is resolved from (tests override it).
extern const ui::Provider<QLocale> deviceLocaleProvider;

/// The sign-in state the router's guard and the root shell follow: the account controller's state.
extern const ui::Provider<std::shared_ptr<SignInNotifier>> signInStateProvider;

/// The version gate as its screens show it: the gate of the current session and the wire-protocol latch.
extern const ui::Provider<std::shared_ptr<GateNotifier>> gateStateProvider;

/// The zone session as the close request sees it: the zone session controller.
extern const ui::Provider<std::shared_ptr<ZoneLink>> zoneLinkProvider;

namespace detail {
/// The shell's view of an account state.
SignInState signInStateOf(const state::AuthState& state);
}  // namespace detail

}  // namespace app
